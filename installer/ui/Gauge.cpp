#include "Gauge.h"
#include "Gdi.h"

void TGauge::SetProgress(int value) { Update(value, max_); }
void TGauge::SetMaxValue(int value) { Update(progress_, value); }

void TGauge::Update(int progress, int max) {
    if (max < 0) max = 0;
    if (progress < 0) progress = 0;
    if (progress > max) progress = max;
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
    bar.right = area.left + (area.right - area.left) * PercentDone() / 100;
    RECT rest = area;
    rest.left = bar.right;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));

    char text[8];
    wsprintfA(text, "%d%%", PercentDone());
    Selected selectedFont(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour);
    RECT all = area;
    DrawTextA(dc, text, -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
