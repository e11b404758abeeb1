/*
 * Holds a progress value clamped within a maximum and paints it as a bar with its percentage.
 * Every setter goes through Update, which clamps both values and repaints the attached window at
 * once, but only when the whole percentage changes.
 */
#include "Gauge.h"
#include "Gdi.h"

void TGauge::SetProgress(int value) { Update(value, max_); }
void TGauge::SetMaxValue(int value) { Update(progress_, value); }

void TGauge::Update(int progress, int max) {
    // The maximum is clamped first, so progress is held against the new one: Update(150, 100)
    // keeps 100.
    if (max < 0) max = 0;
    if (progress < 0) progress = 0;
    if (progress > max) progress = max;
    // Read before the fields change: with a maximum of 1000, going from 3 to 4 stays at 0% and
    // does not repaint.
    const int shown = PercentDone();
    progress_ = progress;
    max_ = max;
    if (hwnd_ && PercentDone() != shown) {
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
    }
}

void TGauge::Paint(HDC dc, const RECT& area, HFONT font, COLORREF textColour) const {
    RECT bar = area;
    // For example, 200 pixels wide at 37% gives a 74-pixel bar.
    bar.right = area.left + (area.right - area.left) * PercentDone() / 100;
    RECT rest = area;
    rest.left = bar.right;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));

    char text[8];
    wsprintfA(text, "%d%%", PercentDone());
    Selected selectedFont(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // The text in `textColour` over the bar, in the window text's colour over
    // the empty part, so that every digit stands out from what is behind it.
    const RECT* parts[] = {&bar, &rest};
    const COLORREF colours[] = {textColour, GetSysColor(COLOR_WINDOWTEXT)};
    for (int i = 0; i < 2; ++i) {
        // Each pass restores the DC, so the second clip does not stack on the first. The text is
        // laid out over the whole area both times, so both halves line up.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, parts[i]->left, parts[i]->top, parts[i]->right, parts[i]->bottom);
        SetTextColor(dc, colours[i]);
        RECT all = area;
        DrawTextA(dc, text, -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RestoreDC(dc, saved);
    }
}
