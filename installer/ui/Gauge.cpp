#include "Gauge.h"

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
