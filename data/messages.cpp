// messages.cpp -- the alert of a file refused at open.
#include "data/messages.h"

#include "data/datafile.h"
#include "platform/alert.h"

void ShowDamagedFileAlert(DamageReason reason) {
    int16_t item = kMsgReasonCounts;
    switch (reason) {
    case kDamageLength: item = kMsgReasonLength; break;
    case kDamageMap: item = kMsgReasonMap; break;
    case kDamageBlockHeader: item = kMsgReasonBlockHeader; break;
    case kDamageDirectory: item = kMsgReasonDirectory; break;
    default: break;
    }
    char why[256];
    FormatIndString("", "", "", "", kDataMessagesList, item, why);
    MessageAlertParam(DataFilePath, why, "", "", kDataMessagesList, kMsgDamagedAtOpen);
}
