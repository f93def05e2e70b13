// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/hall_page.h"

#include "hall/results.h"
#include "launcher/replay_format.h"

namespace hall {

namespace {

// The game's high-score screen: yellow and light red on CGA blue, the headings light green.
constexpr const char* style = R"css(
  html { background: #000; }
  body { margin: 0 auto; max-width: 60em; padding: 1em; background: #0000aa; color: #ffff55;
         font: 16px/1.5 ui-monospace, "DejaVu Sans Mono", monospace; }
  h1 { text-align: center; font-size: 2.4em; margin: 0.3em 0 0; letter-spacing: 0.1em;
       color: #ffff55; text-shadow: 3px 3px 0 #ff5555; }
  .sub { text-align: center; color: #55ff55; margin-top: 0.2em; }
  h2 { color: #55ff55; font-size: 1.2em; margin: 1.4em 0 0.3em; }
  nav { text-align: center; }
  nav a, a.next { color: #ffff55; margin: 0 0.6em; }
  table { width: 100%; border-collapse: collapse; background: #ffff55; color: #ff5555;
          border: 3px solid #ff5555; }
  th { background: #0000aa; color: #55ff55; text-align: left; padding: 0.2em 0.5em; }
  td { padding: 0.15em 0.5em; }
  td.n { text-align: right; }
  td a { color: #0000aa; font-weight: bold; margin-right: 0.6em; }
  .none { background: #ffff55; color: #ff5555; padding: 0.4em 0.6em; border: 3px solid #ff5555; margin: 0; }
  footer { margin-top: 2em; color: #55ff55; font-size: 0.9em; }
  footer code { color: #ffff55; }
)css";

// Opens the document and leaves body open: hall_html and message_html each add main and the
// closing tags. The title is escaped, while the style goes in as it stands.
std::string head(const std::string& title) {
    return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           html_escape(title) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
}

// An empty level means the table over all levels, here and in the helpers below.
std::string table_title(const std::optional<int>& level) {
    return level ? "Level " + std::to_string(*level) : "All levels";
}

// Always ends in a level parameter, so more can be added with "&"; table_html does that with the
// cursor of the next page.
std::string table_link(const std::optional<int>& level) {
    return level ? "/?level=" + std::to_string(*level) : "/?level=all";
}

// One table in one of two forms. Paged, it is the page's subject, with a plain heading and a link
// to the page after it; otherwise it is one of several, and its heading links to the table's own
// page. The id is "level-2" or "all".
std::string table_html(const ShownTable& t, bool paged, bool watch) {
    std::string out =
        "<h2 id=\"" + std::string(t.level ? "level-" + std::to_string(*t.level) : "all") + "\">";
    out += paged ? html_escape(table_title(t.level))
                 : "<a href=\"" + table_link(t.level) + "\" style=\"color:inherit\">" +
                       html_escape(table_title(t.level)) + "</a>";
    out += "</h2>\n";
    // An empty table gets a sentence in place of the headings. Level 1 has its own, since waiting
    // won't bring it a score.
    if (t.page.entries.empty()) {
        out += t.level && *t.level == 1
                   ? "<p class=\"none\">Level 1 has no clock, so it gives no scores.</p>\n"
                   : "<p class=\"none\">No verified score yet.</p>\n";
        return out;
    }
    out += "<table>\n<thead><tr><th>Place</th><th>Name</th><th>Score</th><th>Rating</th>";
    // The level is a column only in the table over all levels. The rows make the same test below,
    // and the two must agree or the cells shift under the wrong headings.
    if (!t.level) out += "<th>Level</th>";
    out += "<th>Length</th><th>Received</th><th>Replay</th></tr></thead>\n<tbody>\n";
    // Places count on from the page's first one: if first_place is 51, the rows read 51, 52, 53,
    // so a later page doesn't start again at 1.
    int64_t place = t.page.first_place;
    for (const Entry& e : t.page.entries) {
        // Only digits and slashes vary the fixed path, so it can stand unescaped both in an href
        // and as the value of watch.
        const std::string file = "/api/replays/" + std::to_string(e.replay_id) + "/file";
        out += "<tr><td class=\"n\">" + std::to_string(place++) + "</td><td>" + html_escape(e.name) +
               "</td><td class=\"n\">" + std::to_string(e.score) + "</td><td>" + html_escape(e.rating) +
               "</td>";
        if (!t.level) out += "<td class=\"n\">" + std::to_string(e.level) + "</td>";
        // The first ten characters of the time are its date; the time of day is dropped.
        out += "<td class=\"n\">" + launcher::length_text(e.length_ms) + "</td><td>" +
               utc_time(e.received_ms).substr(0, 10) + "</td><td>";
        if (watch) out += "<a href=\"/play/?watch=" + file + "\">Watch</a>";
        out += "<a href=\"" + file + "\" download>Download</a></td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
    // A next cursor means that more entries follow. A paged table uses it to link onward; the
    // short form takes it only as the sign that there is more to see, and links to the start of
    // the full table.
    if (paged && t.page.next)
        out += "<p><a class=\"next\" rel=\"next\" href=\"" + table_link(t.level) +
               "&amp;after=" + cursor_text(*t.page.next) + "\">Next page</a></p>\n";
    else if (!paged && t.page.next)
        out += "<p><a class=\"next\" href=\"" + table_link(t.level) + "\">The whole table</a></p>\n";
    return out;
}

}  // namespace

// For text between tags and inside quoted attributes alike, which is why both kinds of quote are
// replaced: a<b becomes a&lt;b. Each byte is looked at once, so the "&" of a replacement isn't
// escaped again. Bytes of multi-byte UTF-8 characters match no case and pass unchanged. Apply it
// once only, or "&amp;" turns into "&amp;amp;".
std::string html_escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The tables appear in the order given, and paged holds for all of them. watch adds whatever leads
// to /play/: the Play link, a Watch link in each row and the hint in the footer.
std::string hall_html(const std::vector<ShownTable>& tables, bool paged, bool watch) {
    std::string out = head("Snapfit: the hall of fame");
    out +=
        "<main>\n<h1>HALL OF FAME</h1>\n<p class=\"sub\">Every score here was verified by playing its "
        "replay.</p>\n";
    out +=
        "<nav><a href=\"/\">The tables</a><a href=\"/?level=all\">All levels</a><a href=\"/?level=1\">Level "
        "1</a><a href=\"/?level=2\">Level 2</a><a href=\"/?level=3\">Level 3</a>";
    if (watch) out += "<a href=\"/play/\">Play</a>";
    out += "</nav>\n";
    for (const ShownTable& t : tables) out += table_html(t, paged, watch);
    out += "</main>\n<footer>\n";
    out += "<p>Send a replay with <code>snapfit --submit FILE --hall URL</code>";
    if (watch) out += ", or play in the page and choose \"Send to the hall\" after your game";
    out += ". The hall plays it again itself and ranks only what it saw.</p></footer>\n</body>\n</html>\n";
    return out;
}

// The same frame around a single message, with the status shown as the subtitle. It only builds
// the text; the caller still has to send the status itself. The message is escaped here, so pass
// it raw.
std::string message_html(int status, const std::string& text) {
    return head("Snapfit: the hall of fame") + "<main>\n<h1>HALL OF FAME</h1>\n<p class=\"sub\">" +
           std::to_string(status) + "</p>\n<p class=\"none\">" + html_escape(text) +
           "</p>\n<nav><a href=\"/\">The tables</a></nav>\n</main>\n</body>\n</html>\n";
}

}  // namespace hall
