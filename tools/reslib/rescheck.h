// rescheck.h -- the checks that the file format cannot carry, run over all
// resources of a build at once:
// - references name resources that exist: item lists, dialogs' item lists,
//   table sets' windows, the report index's formats;
// - the items of a window lie inside it (unless it scrolls), and a
//   dialog's items inside the dialog;
// - every dialog and alert has an enabled button to close it with;
// - a window's labels have their texts in the string list of the window's
//   id, and scrolling items name a list of their window;
// - `check same-text` lines: the texts named are equal.
// Checks within one resource (numbering, counts, ranges, lengths) are made
// by its encoder.
#pragma once

#include <vector>

#include "tools/reslib/restext.h"

void CheckResources(const std::vector<ResSource>& resources,
                    const std::vector<CheckDirective>& checks, Diagnostics* diag);
