// returnswindow.h -- the Settle Returns windows (kinds 32 and 33).
#pragma once

void InstallSettleReturnsWindows();
