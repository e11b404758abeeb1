// TGauge: a horizontal progress bar with its percentage centred on it.
// Extraction runs without a message loop, so the gauge repaints itself at
// once whenever the shown percentage changes.
#pragma once
#include <windows.h>

class TGauge {
public:
    int Progress() const { return progress_; }
    int MaxValue() const { return max_; }
    // Progress is held between 0 and MaxValue.
    void SetProgress(int value);
    void SetMaxValue(int value);
    void AddProgress(int delta) { SetProgress(progress_ + delta); }
    // Whole-number percentage, rounded down; 0 while MaxValue is 0.
    // In double precision the quotient of two ints never rounds across a
    // whole number, and no 64-bit division routine is linked in.
    int PercentDone() const { return max_ > 0 ? static_cast<int>(progress_ * 100.0 / max_) : 0; }

    HWND Handle() const { return hwnd_; }
    // The bar in the active title bar's colour on the button face, and the
    // percentage centred on it in `font`: in `textColour` over the bar, in
    // the window text's colour over the rest.
    void Paint(HDC dc, const RECT& area, HFONT font, COLORREF textColour) const;
    void Attach(HWND hwnd) { hwnd_ = hwnd; }

private:
    void Update(int progress, int max);

    HWND hwnd_ = nullptr;
    int progress_ = 0;
    int max_ = 100;
};
