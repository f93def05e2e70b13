// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page's maskable icon: an icon (a PNG with a transparent background) centred on a square
// of CGA blue, which launchers may cut to any shape outside the middle 80 %.
//   node maskable_icon.mjs ICON.png SIZE OUT.png
import fs from 'node:fs';
import { readPng, writePng } from './png.mjs';

const [input, sizeText, output] = process.argv.slice(2);
const size = Number(sizeText);
const icon = readPng(fs.readFileSync(input));
if (!(size >= icon.width && size >= icon.height)) throw new Error(`the icon is larger than ${size} pixels`);
const blue = [0x00, 0x00, 0xaa];
const out = new Uint8Array(size * size * 4);
const left = Math.floor((size - icon.width) / 2), top = Math.floor((size - icon.height) / 2);
for (let y = 0; y < size; ++y) {
  for (let x = 0; x < size; ++x) {
    const o = (y * size + x) * 4;
    const ix = x - left, iy = y - top;
    const inside = ix >= 0 && iy >= 0 && ix < icon.width && iy < icon.height;
    const i = (iy * icon.width + ix) * 4;
    const a = inside ? icon.rgba[i + 3] / 255 : 0;
    for (let c = 0; c < 3; ++c) out[o + c] = Math.round(a * (inside ? icon.rgba[i + c] : 0) + (1 - a) * blue[c]);
    out[o + 3] = 255;
  }
}
fs.writeFileSync(output, writePng(size, size, out));
