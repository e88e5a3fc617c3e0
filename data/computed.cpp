// computed.cpp -- the computed fields of the dictionary (tables 23 and 24):
// one row per field id with its type, length, decimals, link and the name
// of the value function it is bound to, and the registry through which the
// modules that own those functions hand them over at start-up.
//
// A row whose function nobody has registered stays defined (reports can
// lay it out) and reads as the empty value of its type; never as a guess.
// ListUnregisteredFields says which ids are still waiting. Ids 6251 and
// 6252 have no row: no function was ever meant for them, so the fields
// that link through 6251 read as empty.
#include <cstring>

#include "data/fields.h"

namespace {

struct ComputedFieldRow {
    int16_t fieldId;
    int16_t type;
    uint8_t length;
    uint8_t decimals;
    int16_t link;
    const char* function;
};

// In id order. Several ids share one function (the same value read through
// different links or shown with different types).
const ComputedFieldRow kComputedFieldRows[] = {
    {5981, 10, 14, 0, 0, "FieldValue5981"},
    {5982, 10, 14, 0, 0, "FieldValue5982"},
    {5983, 10, 14, 0, 0, "FieldValue5983"},
    {5984, 6, 11, 0, 0, "FieldValue5984"},
    {5985, 15, 6, 0, 1841, "GetAccountNumber"},
    {5986, 15, 6, 0, 2103, "GetAccountNumber"},
    {5987, 15, 11, 0, 0, "FieldValue5987"},
    {5988, 15, 11, 0, 0, "FieldValue5988"},
    {5989, 15, 50, 0, 0, "FieldValue5989"},
    {5990, 15, 35, 0, 0, "FieldValue5990"},
    {5991, 15, 20, 0, 0, "FieldValue5991"},
    {5992, 15, 20, 0, 0, "FieldValue5992"},
    {5993, 15, 6, 0, 0, "GetAccountNumber"},
    {5994, 15, 11, 0, 0, "FieldValue5994"},
    {5995, 15, 11, 0, 0, "FieldValue5995"},
    {5996, 10, 14, 0, 0, "FieldValue5996"},
    {5997, 10, 14, 0, 0, "FieldValue5997"},
    {5998, 10, 14, 0, 0, "FieldValue5998"},
    {5999, 3, 1, 0, 0, "FieldValue5999"},
    {6000, 3, 1, 0, 0, "FieldValue6000"},
    {6001, 15, 41, 0, 0, "FieldValue6001"},
    {6002, 15, 30, 0, 0, "FieldValue6002"},
    {6003, 10, 13, 0, 0, "FieldValue6003"},
    {6004, 15, 36, 0, 0, "FieldValue6004"},
    {6005, 3, 1, 0, 0, "FieldValue6005"},
    {6006, 4, 5, 0, 0, "FieldValue6006"},
    {6007, 15, 30, 0, 0, "FieldValue6007"},
    {6008, 15, 30, 0, 0, "FieldValue6008"},
    {6009, 15, 30, 0, 0, "FieldValue6009"},
    {6010, 15, 30, 0, 0, "FieldValue6010"},
    {6011, 15, 14, 0, 0, "FieldValue6011"},
    {6012, 15, 8, 0, 0, "FieldValue6012"},
    {6013, 4, 1, 0, 0, "FieldValue6013"},
    {6014, 1, 1, 0, 0, "FieldValue6014"},
    {6015, 15, 30, 0, 0, "FieldValue6015"},
    {6016, 3, 1, 0, 0, "FieldValue6016"},
    {6017, 15, 31, 0, 0, "GetCardNameFirstLast"},
    {6018, 15, 5, 0, 0, "FieldValue6018"},
    {6019, 15, 6, 0, 0, "FieldValue6019"},
    {6020, 15, 31, 0, 1847, "GetCardNameFirstLast"},
    {6021, 15, 8, 0, 0, "FieldValue6021"},
    {6022, 15, 8, 0, 1847, "FieldValue6021"},
    {6023, 10, 14, 0, 0, "FieldValue6023"},
    {6024, 3, 1, 0, 0, "FieldValue6024"},
    {6025, 3, 1, 0, 0, "FieldValue6025"},
    {6026, 10, 14, 0, 0, "FieldValue6026"},
    {6027, 10, 14, 0, 0, "FieldValue6027"},
    {6028, 15, 10, 0, 0, "FieldValue6028"},
    {6029, 10, 14, 0, 0, "FieldValue6029"},
    {6030, 15, 10, 0, 0, "FieldValue6030"},
    {6031, 4, 2, 0, 0, "FieldValue6031"},
    {6032, 10, 14, 0, 0, "FieldValue6032"},
    {6033, 10, 14, 0, 0, "FieldValue6033"},
    {6034, 10, 14, 0, 0, "FieldValue6034"},
    {6035, 10, 14, 0, 0, "FieldValue6035"},
    {6036, 10, 14, 0, 0, "FieldValue6036"},
    {6037, 3, 1, 0, 0, "FieldValue6037"},
    {6038, 10, 14, 0, 0, "FieldValue6038"},
    {6039, 3, 1, 0, 0, "FieldValue6039"},
    {6040, 15, 50, 0, 0, "FieldValue6040"},
    {6041, 10, 14, 0, 0, "FieldValue6041"},
    {6042, 10, 14, 0, 0, "FieldValue6042"},
    {6043, 3, 1, 0, 0, "FieldValue6043"},
    {6044, 3, 1, 0, 0, "FieldValue6044"},
    {6045, 10, 14, 0, 0, "FieldValue6045"},
    {6046, 4, 5, 0, 0, "GetAccountLevel"},
    {6047, 15, 10, 0, 0, "FieldValue6047"},
    {6048, 15, 10, 0, 0, "FieldValue6048"},
    {6049, 10, 14, 0, 0, "FieldValue6049"},
    {6050, 15, 50, 0, 0, "FieldValue6050"},
    {6051, 10, 14, 0, 0, "FieldValue6051"},
    {6052, 10, 14, 0, 0, "FieldValue6052"},
    {6053, 10, 14, 0, 0, "FieldValue6053"},
    {6054, 15, 10, 0, 0, "FieldValue6054"},
    {6055, 15, 10, 0, 0, "FieldValue6055"},
    {6056, 15, 10, 0, 0, "FieldValue6056"},
    {6057, 15, 10, 0, 0, "FieldValue6057"},
    {6058, 15, 11, 0, 0, "FieldValue6058"},
    {6059, 15, 25, 0, 3941, "GetCardNameFirstLast"},
    {6060, 4, 1, 0, 0, "FieldValue6060"},
    {6061, 15, 10, 0, 0, "FieldValue6061"},
    {6062, 15, 10, 0, 0, "FieldValue6062"},
    {6063, 15, 10, 0, 0, "FieldValue6063"},
    {6064, 15, 10, 0, 0, "FieldValue6064"},
    {6065, 15, 10, 0, 0, "FieldValue6065"},
    {6066, 15, 10, 0, 0, "FieldValue6066"},
    {6067, 15, 10, 0, 0, "FieldValue6067"},
    {6068, 15, 10, 0, 0, "FieldValue6068"},
    {6069, 15, 30, 0, 0, "FieldValue6069"},
    {6070, 10, 14, 0, 0, "FieldValue6070"},
    {6071, 3, 1, 0, 0, "FieldValue6071"},
    {6072, 15, 14, 0, 0, "FieldValue6072"},
    {6073, 10, 14, 0, 0, "FieldValue6073"},
    {6074, 15, 10, 0, 0, "FieldValue6074"},
    {6075, 9, 14, 2, 0, "FieldValue5983"},
    {6076, 10, 14, 0, 0, "FieldValue6076"},
    {6077, 12, 14, 3, 0, "FieldValue6077"},
    {6078, 10, 14, 0, 0, "FieldValue6078"},
    {6079, 10, 14, 0, 0, "FieldValue6079"},
    {6080, 9, 14, 2, 0, "FieldValue6080"},
    {6081, 10, 14, 0, 0, "FieldValue6081"},
    {6082, 11, 10, 1, 0, "FieldValue6082"},
    {6083, 15, 10, 0, 0, "FieldValue6083"},
    {6084, 15, 10, 0, 0, "FieldValue6084"},
    {6085, 15, 10, 0, 0, "FieldValue6085"},
    {6086, 3, 1, 0, 0, "FieldValue6086"},
    {6087, 3, 1, 0, 0, "FieldValue6087"},
    {6088, 15, 10, 0, 0, "FieldValue6088"},
    {6089, 15, 40, 0, 0, "FieldValue6089"},
    {6090, 15, 40, 0, 0, "FieldValue6090"},
    {6091, 15, 40, 0, 0, "FieldValue6091"},
    {6092, 15, 40, 0, 0, "FieldValue6092"},
    {6093, 15, 40, 0, 0, "FieldValue6093"},
    {6094, 15, 40, 0, 0, "FieldValue6094"},
    {6095, 15, 40, 0, 0, "FieldValue6095"},
    {6096, 15, 40, 0, 0, "FieldValue6096"},
    {6097, 15, 40, 0, 0, "FieldValue6097"},
    {6098, 15, 40, 0, 0, "FieldValue6098"},
    {6099, 4, 5, 0, 0, "FieldValue6099"},
    {6100, 15, 25, 0, 3978, "GetCardNameFirstLast"},
    {6101, 9, 14, 2, 0, "FieldValue5981"},
    {6102, 9, 14, 2, 0, "FieldValue5982"},
    {6103, 9, 14, 2, 0, "FieldValue6103"},
    {6104, 15, 8, 0, 0, "FieldValue6104"},
    {6105, 15, 25, 0, 1321, "GetCardNameFirstLast"},
    {6106, 10, 14, 0, 0, "FieldValue6106"},
    {6107, 15, 1, 0, 0, "FieldValue6107"},
    {6108, 10, 14, 0, 1841, "FieldValue6023"},
    {6109, 15, 11, 0, 0, "FieldValue6109"},
    {6110, 15, 2, 0, 0, "FieldValue6110"},
    {6111, 15, 50, 0, 0, "FieldValue6111"},
    {6112, 12, 14, 3, 0, "FieldValue6112"},
    {6113, 11, 10, 1, 0, "FieldValue5983"},
    {6114, 15, 50, 0, 0, "FieldValue6114"},
    {6115, 3, 1, 0, 0, "FieldValue6115"},
    {6116, 4, 5, 0, 0, "FieldValue6116"},
    {6117, 15, 6, 0, 0, "FieldValue6117"},
    {6118, 15, 25, 0, 0, "FieldValue6118"},
    {6119, 15, 23, 0, 0, "FieldValue6118"},
    {6120, 10, 14, 0, 0, "FieldValue6120"},
    {6121, 12, 14, 3, 0, "FieldValue5981"},
    {6122, 12, 14, 3, 0, "FieldValue5982"},
    {6123, 12, 14, 3, 0, "FieldValue5983"},
    {6124, 12, 14, 3, 0, "FieldValue6103"},
    {6125, 3, 1, 0, 1841, "FieldValue6039"},
    {6126, 3, 1, 0, 0, "FieldValue6126"},
    {6127, 3, 1, 0, 0, "FieldValue6127"},
    {6128, 3, 1, 0, 0, "FieldValue6128"},
    {6129, 10, 14, 0, 0, "FieldValue6129"},
    {6130, 10, 14, 0, 0, "FieldValue6130"},
    {6131, 15, 31, 0, 1841, "FieldValue6131"},
    {6132, 11, 10, 1, 0, "FieldValue6132"},
    {6133, 11, 10, 1, 0, "FieldValue6133"},
    {6134, 15, 50, 0, 0, "FieldValue6134"},
    {6135, 12, 14, 3, 0, "FieldValue6080"},
    {6136, 15, 25, 0, 0, "FieldValue6136"},
    {6137, 15, 25, 0, 0, "FieldValue6137"},
    {6138, 3, 1, 0, 0, "FieldValue6138"},
    {6139, 4, 5, 0, 0, "FieldValue6139"},
    {6140, 15, 255, 0, 0, "FieldValue6140"},
    {6141, 10, 14, 0, 0, "FieldValue6141"},
    {6142, 15, 20, 0, 0, "FieldValue6142"},
    {6143, 15, 20, 0, 0, "FieldValue6143"},
    {6144, 24, 255, 0, 0, "FieldValue6144"},
    {6145, 15, 16, 0, 0, "FieldValue6145"},
    {6146, 15, 255, 0, 3941, "GetCardNameAndAddress"},
    {6147, 15, 31, 0, 3942, "GetCardNameFirstLast"},
    {6148, 15, 50, 0, 3941, "GetCardTermsText"},
    {6149, 15, 3, 0, 0, "FieldValue6149"},
    {6150, 10, 14, 0, 0, "FieldValue6150"},
    {6151, 15, 14, 0, 0, "FieldValue6151"},
    {6152, 15, 6, 0, 0, "FieldValue6152"},
    {6153, 10, 14, 0, 0, "FieldValue6153"},
    {6154, 10, 14, 0, 0, "FieldValue6154"},
    {6155, 10, 14, 0, 0, "FieldValue6155"},
    {6156, 10, 14, 0, 0, "FieldValue6156"},
    {6157, 15, 255, 0, 0, "GetCardNameAndAddress"},
    {6158, 10, 14, 0, 0, "FieldValue6158"},
    {6159, 10, 14, 0, 0, "FieldValue6159"},
    {6160, 10, 14, 0, 0, "FieldValue6160"},
    {6161, 10, 14, 0, 0, "FieldValue6103"},
    {6162, 10, 14, 0, 0, "FieldValue6162"},
    {6163, 10, 14, 0, 0, "FieldValue6163"},
    {6164, 10, 14, 0, 0, "FieldValue6164"},
    {6165, 15, 20, 0, 0, "FieldValue6165"},
    {6166, 10, 14, 0, 0, "FieldValue6166"},
    {6167, 10, 14, 0, 0, "FieldValue6167"},
    {6168, 15, 11, 0, 0, "FieldValue6168"},
    {6169, 10, 14, 0, 0, "FieldValue6169"},
    {6170, 15, 25, 0, 5469, "GetCardNameFirstLast"},
    {6171, 10, 14, 0, 0, "FieldValue6171"},
    {6172, 3, 1, 0, 0, "FieldValue6172"},
    {6173, 3, 1, 0, 0, "FieldValue6173"},
    {6174, 3, 1, 0, 0, "FieldValue6174"},
    {6175, 15, 255, 0, 0, "FieldValue6175"},
    {6176, 15, 255, 0, 0, "FieldValue6176"},
    {6177, 15, 255, 0, 0, "FieldValue6177"},
    {6178, 15, 255, 0, 0, "FieldValue6178"},
    {6179, 15, 255, 0, 0, "FieldValue6179"},
    {6180, 15, 255, 0, 0, "FieldValue6180"},
    {6181, 15, 255, 0, 0, "FieldValue6181"},
    {6182, 15, 255, 0, 0, "FieldValue6182"},
    {6241, 15, 5, 0, 0, "GetJobNumber"},
    {6242, 15, 5, 0, 2350, "GetJobNumber"},
    {6243, 24, 255, 0, 0, "GetCardAddress"},
    {6244, 24, 255, 0, 0, "GetCardShipAddress"},
    {6245, 15, 16, 0, 0, "FieldValue6245"},
    {6246, 5, 4, 0, 0, "FieldValue6246"},
    {6247, 4, 5, 0, 1841, "FieldValue6247"},
    {6248, 10, 14, 0, 0, "FieldValue6248"},
    {6249, 3, 1, 0, 0, "FieldValue6249"},
    {6250, 15, 8, 0, 4163, "FieldValue6104"},
    {6253, 15, 31, 0, 3982, "GetCardNameFirstLast"},
    {6254, 15, 6, 0, 4167, "GetAccountName"},
    {6255, 15, 14, 0, 0, "FieldValue6255"},
    {6256, 15, 14, 0, 0, "FieldValue6256"},
    {6257, 15, 14, 0, 0, "FieldValue6257"},
    {6258, 15, 80, 0, 0, "FieldValue6137"},
    {6259, 15, 15, 0, 0, "FieldValue6259"},
    {6260, 15, 15, 0, 0, "FieldValue6260"},
    {6261, 15, 15, 0, 0, "FieldValue6261"},
    {6262, 15, 1, 0, 4948, "GetVatCodeChar"},
    {6263, 15, 20, 0, 4948, "GetVatCodeName"},
    {6264, 10, 14, 0, 0, "FieldValue6264"},
    {6265, 10, 14, 0, 0, "FieldValue6265"},
    {6266, 15, 25, 0, 0, "FieldValue6266"},
    {6267, 15, 1, 0, 4176, "GetVatCodeChar"},
    {6268, 3, 1, 0, 0, "FieldValue6268"},
    {6269, 6, 11, 0, 0, "FieldValue6269"},
    {6270, 15, 8, 0, 0, "FieldValue6270"},
    {6271, 15, 22, 0, 0, "FieldValue6137"},
    {6272, 10, 14, 0, 0, "FieldValue6272"},
    {6273, 15, 1, 0, 3941, "FieldValue6273"},
    {6274, 15, 1, 0, 3941, "FieldValue6274"},
    {6275, 15, 255, 0, 0, "FieldValue6275"},
    {6276, 12, 14, 3, 0, "FieldValue6276"},
    {6277, 3, 1, 0, 0, "FieldValue6277"},
    {6278, 6, 11, 0, 0, "FieldValue6278"},
    {6279, 3, 1, 0, 0, "FieldValue6279"},
    {6280, 15, 30, 0, 0, "FieldValue6280"},
    {6281, 15, 30, 0, 0, "FieldValue6281"},
    {6282, 10, 14, 0, 0, "SaleBalanceAtCutoff"},
    {6283, 10, 14, 0, 0, "FieldValue6283"},
    {6284, 9, 14, 2, 0, "FieldValue6284"},
    {6285, 15, 6, 0, 0, "FieldValue6285"},
    {6286, 15, 8, 0, 0, "FieldValue6286"},
    {6287, 15, 32, 0, 3982, "GetCardName"},
    {6288, 15, 32, 0, 3978, "GetCardName"},
    {6289, 15, 32, 0, 3942, "GetCardName"},
    {6290, 15, 32, 0, 3941, "GetCardName"},
    {6291, 15, 6, 0, 1312, "GetAccountNumber"},
    {6292, 15, 30, 0, 1310, "GetAccountName"},
    {6293, 15, 6, 0, 1311, "GetAccountNumber"},
    {6294, 15, 1, 0, 1340, "GetVatCodeChar"},
    {6295, 15, 1, 0, 1341, "GetVatCodeChar"},
    {6296, 15, 4, 0, 1327, "FieldValue6296"},
    {6297, 15, 4, 0, 1328, "FieldValue6296"},
    {6298, 4, 5, 0, 0, "FieldValue6298"},
    {6299, 4, 5, 0, 0, "FieldValue6299"},
    {6300, 4, 1, 0, 0, "FieldValue6300"},
    {6301, 4, 1, 0, 0, "FieldValue6301"},
    {6302, 4, 1, 0, 0, "FieldValue6302"},
    {6303, 4, 5, 0, 0, "FieldValue6303"},
    {6304, 3, 1, 0, 0, "FieldValue6304"},
    {6305, 15, 10, 0, 0, "FieldValue6305"},
    {6306, 3, 1, 0, 0, "FieldValue6306"},
    {6307, 3, 1, 0, 0, "FieldValue6307"},
    {6308, 3, 1, 0, 0, "FieldValue6308"},
    {6309, 10, 14, 0, 0, "FieldValue6309"},
    {6310, 3, 1, 0, 0, "FieldValue6310"},
    {6311, 10, 14, 0, 0, "FieldValue6311"},
    {6312, 10, 14, 0, 0, "FieldValue6312"},
    {6313, 3, 1, 0, 0, "FieldValue6313"},
    {6314, 3, 1, 0, 0, "FieldValue6314"},
    {6315, 3, 1, 0, 0, "FieldValue6315"},
    {6316, 10, 14, 0, 0, "FieldValue6316"},
    {6317, 12, 14, 3, 0, "FieldValue6316"},
    {6318, 10, 14, 0, 0, "FieldValue6316"},
    {6319, 15, 80, 0, 0, "FieldValue6319"},
    {6320, 15, 80, 0, 0, "FieldValue6320"},
    {6321, 15, 80, 0, 0, "FieldValue6321"},
    {6322, 15, 15, 0, 0, "FieldValue6322"},
    {6323, 15, 15, 0, 0, "FieldValue6323"},
    {6324, 15, 15, 0, 0, "FieldValue6324"},
    {6325, 4, 5, 0, 0, "FieldValue6325"},
    {6326, 24, 255, 0, 0, "FieldValue6326"},
    {6327, 15, 26, 0, 0, "FieldValue6327"},
    {6328, 15, 18, 0, 0, "FieldValue6137"},
    {6329, 15, 18, 0, 0, "FieldValue6118"},
    {6330, 15, 20, 0, 3971, "GetListEntryText"},
    {6331, 15, 255, 0, 3970, "GetListEntryText"},
    {6332, 15, 1, 0, 0, "FieldValue6332"},
    {6333, 10, 14, 0, 0, "FieldValue6333"},
    {6334, 3, 1, 0, 0, "FieldValue6334"},
    {6335, 4, 5, 0, 1841, "FieldValue6335"},
    {6336, 15, 5, 0, 0, "FieldValue6336"},
    {6337, 15, 5, 0, 0, "FieldValue6337"},
    {6338, 15, 59, 0, 0, "FieldValue6338"},
    {6339, 15, 59, 0, 0, "FieldValue6339"},
    {6340, 15, 59, 0, 0, "FieldValue6340"},
    {6341, 15, 59, 0, 0, "FieldValue6341"},
    {6342, 15, 59, 0, 0, "FieldValue6342"},
    {6343, 15, 59, 0, 0, "FieldValue6343"},
    {6344, 15, 59, 0, 0, "FieldValue6344"},
    {6345, 15, 59, 0, 0, "FieldValue6345"},
    {6346, 15, 59, 0, 0, "FieldValue6346"},
    {6347, 15, 5, 0, 0, "FieldValue6347"},
    {6348, 15, 5, 0, 0, "FieldValue6348"},
    {6349, 15, 5, 0, 0, "FieldValue6349"},
    {6350, 15, 59, 0, 0, "FieldValue6350"},
    {6351, 15, 13, 0, 0, "FieldValue6351"},
    {6352, 15, 59, 0, 0, "FieldValue6352"},
};
constexpr int kComputedFieldRowCount = (int)(sizeof kComputedFieldRows / sizeof kComputedFieldRows[0]);

struct Registration {
    const char* name;
    FieldValueFunction function;
};
// At most one registration per distinct function name of the rows.
Registration gRegistrations[kComputedFieldRowCount];
int gRegistrationCount = 0;

FieldValueFunction RegisteredFunction(const char* name) {
    for (int i = 0; i < gRegistrationCount; ++i) {
        if (strcmp(gRegistrations[i].name, name) == 0) return gRegistrations[i].function;
    }
    return nullptr;
}

const ComputedFieldRow* RowOf(int16_t fieldId) {
    for (const ComputedFieldRow& r : kComputedFieldRows) {
        if (r.fieldId == fieldId) return &r;
    }
    return nullptr;
}

}  // namespace

void DefineComputedFields() {
    for (const ComputedFieldRow& r : kComputedFieldRows) {
        DefineComputedField(r.fieldId, RegisteredFunction(r.function), r.link, r.type, r.length, r.decimals);
    }
}

bool RegisterFieldValueFunction(const char* name, FieldValueFunction function) {
    const ComputedFieldRow* used = nullptr;
    for (const ComputedFieldRow& r : kComputedFieldRows) {
        if (strcmp(r.function, name) == 0) used = &r;
    }
    if (used == nullptr || function == nullptr) return false;
    int i = 0;
    while (i < gRegistrationCount && strcmp(gRegistrations[i].name, name) != 0) ++i;
    if (i == gRegistrationCount) ++gRegistrationCount;
    gRegistrations[i] = Registration{used->function, function};
    for (const ComputedFieldRow& r : kComputedFieldRows) {
        if (strcmp(r.function, name) == 0) SetComputedFieldFunction(r.fieldId, function);
    }
    return true;
}

void ClearFieldValueFunctions() {
    gRegistrationCount = 0;
    for (const ComputedFieldRow& r : kComputedFieldRows) SetComputedFieldFunction(r.fieldId, nullptr);
}

int ListUnregisteredFields(int16_t* ids, int max) {
    int n = 0;
    for (const ComputedFieldRow& r : kComputedFieldRows) {
        if (RegisteredFunction(r.function) != nullptr) continue;
        if (n < max) ids[n] = r.fieldId;
        ++n;
    }
    return n;
}

const char* FieldValueFunctionName(int16_t fieldId) {
    const ComputedFieldRow* r = RowOf(fieldId);
    return r != nullptr ? r->function : nullptr;
}
