// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the window shows at its start, where it is drawn: a rectangle of the window's
// coordinates (CSS pixels, the caption bar above 0) that holds that text, its background and at
// most straight frame lines; the size it is drawn at. tests/support/text_spacing.py holds each
// against the font's design.
import { GROUP1, GROUP2, GROUP3, BUTTON1, BUTTON2, BUTTON3, BUTTON4, NOTE } from "./harness.mjs";

const field = (name, g, left, top, width, leftSpace, caption, unit, text) => {
  const x = g[0] + left, y = g[1] + top, box = x + leftSpace;
  return [
    { name: `${name} caption`, text: caption, size: 11, rect: [x, y, leftSpace - 2, 25] },
    { name: `${name} text`, text, size: 11, rect: [box + 3, y + 3, 77, 19] },
    { name: `${name} unit`, text: unit, size: 11, rect: [box + 84, y, width - leftSpace - 84, 25] },
  ];
};
const result = (name, g, left, top, width, leftSpace, caption, unit, text) =>
  field(name, g, left, top, width, leftSpace, caption, unit, text)
    .filter((row) => row.text);
const button = (name, r, text) => ({ name, text, size: 11, rect: [r[0] + 4, r[1] + 4, r[2] - 8, r[3] - 8] });
const groupCaption = (name, g, width, text) =>
  ({ name, text, size: 11, rect: [g[0] - 3, g[1] - 1, width + 2, 15] });

// The red note, as it wraps in its 230 pixels, 13 pixels a line: each line is held where it
// stands alone, between its baseline and its capitals' height, found by the checker.
export const NOTE_LINES = [
  "Husk at avstanden beregnes på", "grunnlag av frekvensen for",
  "parasittelementet, og ikke \"det aktive\"", "elementet som er koblet til", "fødekabelen!",
];

export function windowTexts(captionBar) {
  const rows = [
    // The caption bar's text, clear of the icon before it and the close box after it.
    { name: "caption", text: "Bereging av avstand til kvistorelle", size: 11,
      rect: [17, captionBar[1] + 1, 385, captionBar[3] - 2] },
    groupCaption("GroupBox2", GROUP2, 449,
                 "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)"),
    groupCaption("GroupBox3", GROUP3, 449,
                 "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)"),
    groupCaption("GroupBox1", GROUP1, 449, "Fra trådareal til tråddiameter"),
    ...field("nioFreq", GROUP2, 3, 19, 190, 80, "Frekvens", "MHz", "7.100"),
    ...field("nioDia", GROUP2, 3, 53, 190, 80, "Tråddiameter", "mm", "1.4"),
    ...field("nioZ0", GROUP3, 93, 23, 190, 80, "Impedans", "ohm", "50.0"),
    ...field("nioF1", GROUP3, 12, 57, 271, 160, "Frekvens aktivt element (F1)", "MHz", "3.680"),
    ...field("nioF2", GROUP3, 12, 91, 271, 160, "Frekvens ekstra resonator (F2)", "MHz", "3.720"),
    ...field("nioKvadrat", GROUP1, 3, 23, 182, 80, "Trådareal", "mm", "1.5"),
    ...result("nlAvstand", GROUP2, 248, 94, 189, 80, "Avstand", "mm", "76.1"),
    ...result("nlAvstand2", GROUP3, 250, 129, 188, 80, "Avstand", "mm", "178.8"),
    ...result("NumLab1", GROUP3, 289, 57, 136, 40, "F2/F1", "", "1.01086957"),
    ...result("nlDiam", GROUP1, 249, 54, 189, 80, "Diameter", "mm", "1.4"),
    button("Button1", BUTTON1, "Beregn!"), button("Button3", BUTTON3, "Beregn!"),
    button("Button2", BUTTON2, "Beregn!"), button("Button4", BUTTON4, "Avslutt"),
    ...NOTE_LINES.map((text, i) =>
      ({ name: `Label2 line ${i + 1}`, text, size: 13, rect: [NOTE[0], NOTE[1] - 2, NOTE[2], 72],
         line: i, pitch: 13, first: NOTE_LINES[0] })),
  ];
  const unit = rows.find((r) => r.name === "nioKvadrat unit");
  // The field may be wider than its layout where Tahoma's "mm" needs it; the rows below the "2"
  // reach past its end.
  unit.rect = [unit.rect[0], unit.rect[1] + 9, 30, 16];
  return rows;
}
