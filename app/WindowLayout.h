// The main window's layout in pixels: the client area it opens with, and the palette beside
// the drawing panel (square entries in columns, spaced alike between them and around them).
// The end-to-end session reads these lines to find what it clicks: keep each one in the form
// "constexpr int kName = value;".
#pragma once

constexpr int kStartClientWidth = 640;
constexpr int kStartClientHeight = 480;
constexpr int kPaletteColumns = 2;
constexpr int kPaletteEntrySide = 55;
constexpr int kPaletteSpacing = 5;
