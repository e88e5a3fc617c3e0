// labels.cpp -- the label fields of the dictionary (table 25): the fixed
// captions that report and form layouts print, ids 6501 to 6730.
//
// Label i reads item i of 'STR#' 990 for any record number; its length is
// that item's length when the dictionary was built.
#include <cstring>

#include "data/fields.h"
#include "platform/resource.h"

constexpr int16_t kLabelCount = 230;

void DefineLabelFields() {
    for (int16_t i = 1; i <= kLabelCount; ++i) {
        char text[256];
        GetIndString(text, kLabelsList, i);
        size_t length = strlen(text);
        DefineLabelEntry((int16_t)(kFieldLabelsTable * 260 + i), (uint8_t)(length < 255 ? length : 255));
    }
}
