// manifest.cpp -- the 53 built-in named files in registration order, with their keys.
// The bytes come from data/files/<name>, written by the forge.
#include "assets/assets.h"
#include "data/data.h"

DATA_DECLARE(files_endscrol_txt);
DATA_DECLARE(files_troll_up);
DATA_DECLARE(files_U2A_001);
DATA_DECLARE(files_U2A_002);
DATA_DECLARE(files_U2A_003);
DATA_DECLARE(files_U2A_00M);
DATA_DECLARE(files_U2A_0AA);
DATA_DECLARE(files_U2A_0AB);
DATA_DECLARE(files_U2E_001);
DATA_DECLARE(files_U2E_002);
DATA_DECLARE(files_U2E_003);
DATA_DECLARE(files_U2E_004);
DATA_DECLARE(files_U2E_005);
DATA_DECLARE(files_U2E_006);
DATA_DECLARE(files_U2E_007);
DATA_DECLARE(files_U2E_008);
DATA_DECLARE(files_U2E_009);
DATA_DECLARE(files_U2E_00M);
DATA_DECLARE(files_U2E_010);
DATA_DECLARE(files_U2E_011);
DATA_DECLARE(files_U2E_012);
DATA_DECLARE(files_U2E_013);
DATA_DECLARE(files_U2E_014);
DATA_DECLARE(files_U2E_015);
DATA_DECLARE(files_U2E_016);
DATA_DECLARE(files_U2E_017);
DATA_DECLARE(files_U2E_018);
DATA_DECLARE(files_U2E_019);
DATA_DECLARE(files_U2E_020);
DATA_DECLARE(files_U2E_021);
DATA_DECLARE(files_U2E_022);
DATA_DECLARE(files_U2E_023);
DATA_DECLARE(files_U2E_024);
DATA_DECLARE(files_U2E_025);
DATA_DECLARE(files_U2E_026);
DATA_DECLARE(files_U2E_027);
DATA_DECLARE(files_U2E_028);
DATA_DECLARE(files_U2E_029);
DATA_DECLARE(files_U2E_030);
DATA_DECLARE(files_U2E_031);
DATA_DECLARE(files_U2E_032);
DATA_DECLARE(files_U2E_033);
DATA_DECLARE(files_U2E_034);
DATA_DECLARE(files_U2E_035);
DATA_DECLARE(files_U2E_036);
DATA_DECLARE(files_U2E_037);
DATA_DECLARE(files_U2E_038);
DATA_DECLARE(files_U2E_039);
DATA_DECLARE(files_U2E_040);
DATA_DECLARE(files_U2E_041);
DATA_DECLARE(files_U2E_042);
DATA_DECLARE(files_U2E_0AA);
DATA_DECLARE(files_U2E_0AB);

namespace assets {

// Keys are written out so that a renamed file cannot change its key silently.
static const ManifestEntry kManifest[kManifestFiles] = {
    {"endscrol.txt", 0x1479F4DE, DATA_BLOB(files_endscrol_txt).bytes, DATA_BLOB(files_endscrol_txt).size},
    {"troll.up", 0x13517315, DATA_BLOB(files_troll_up).bytes, DATA_BLOB(files_troll_up).size},
    {"U2A.001", 0x11F8AEAA, DATA_BLOB(files_U2A_001).bytes, DATA_BLOB(files_U2A_001).size},
    {"U2A.002", 0x11F9AEAC, DATA_BLOB(files_U2A_002).bytes, DATA_BLOB(files_U2A_002).size},
    {"U2A.003", 0x11FAAEAE, DATA_BLOB(files_U2A_003).bytes, DATA_BLOB(files_U2A_003).size},
    {"U2A.00M", 0x1234AE12, DATA_BLOB(files_U2A_00M).bytes, DATA_BLOB(files_U2A_00M).size},
    {"U2A.0AA", 0x1259AF4E, DATA_BLOB(files_U2A_0AA).bytes, DATA_BLOB(files_U2A_0AA).size},
    {"U2A.0AB", 0x125AAF48, DATA_BLOB(files_U2A_0AB).bytes, DATA_BLOB(files_U2A_0AB).size},
    {"U2E.001", 0x11FCAE2A, DATA_BLOB(files_U2E_001).bytes, DATA_BLOB(files_U2E_001).size},
    {"U2E.002", 0x11FDAE2C, DATA_BLOB(files_U2E_002).bytes, DATA_BLOB(files_U2E_002).size},
    {"U2E.003", 0x11FEAE2E, DATA_BLOB(files_U2E_003).bytes, DATA_BLOB(files_U2E_003).size},
    {"U2E.004", 0x11FFAE20, DATA_BLOB(files_U2E_004).bytes, DATA_BLOB(files_U2E_004).size},
    {"U2E.005", 0x1200AE22, DATA_BLOB(files_U2E_005).bytes, DATA_BLOB(files_U2E_005).size},
    {"U2E.006", 0x1201AE24, DATA_BLOB(files_U2E_006).bytes, DATA_BLOB(files_U2E_006).size},
    {"U2E.007", 0x1202AE26, DATA_BLOB(files_U2E_007).bytes, DATA_BLOB(files_U2E_007).size},
    {"U2E.008", 0x1203AE38, DATA_BLOB(files_U2E_008).bytes, DATA_BLOB(files_U2E_008).size},
    {"U2E.009", 0x1204AE3A, DATA_BLOB(files_U2E_009).bytes, DATA_BLOB(files_U2E_009).size},
    {"U2E.00M", 0x1238AE92, DATA_BLOB(files_U2E_00M).bytes, DATA_BLOB(files_U2E_00M).size},
    {"U2E.010", 0x11FCAE2C, DATA_BLOB(files_U2E_010).bytes, DATA_BLOB(files_U2E_010).size},
    {"U2E.011", 0x11FDAE2E, DATA_BLOB(files_U2E_011).bytes, DATA_BLOB(files_U2E_011).size},
    {"U2E.012", 0x11FEAE28, DATA_BLOB(files_U2E_012).bytes, DATA_BLOB(files_U2E_012).size},
    {"U2E.013", 0x11FFAE2A, DATA_BLOB(files_U2E_013).bytes, DATA_BLOB(files_U2E_013).size},
    {"U2E.014", 0x1200AE24, DATA_BLOB(files_U2E_014).bytes, DATA_BLOB(files_U2E_014).size},
    {"U2E.015", 0x1201AE26, DATA_BLOB(files_U2E_015).bytes, DATA_BLOB(files_U2E_015).size},
    {"U2E.016", 0x1202AE20, DATA_BLOB(files_U2E_016).bytes, DATA_BLOB(files_U2E_016).size},
    {"U2E.017", 0x1203AE22, DATA_BLOB(files_U2E_017).bytes, DATA_BLOB(files_U2E_017).size},
    {"U2E.018", 0x1204AE3C, DATA_BLOB(files_U2E_018).bytes, DATA_BLOB(files_U2E_018).size},
    {"U2E.019", 0x1205AE3E, DATA_BLOB(files_U2E_019).bytes, DATA_BLOB(files_U2E_019).size},
    {"U2E.020", 0x11FDAE20, DATA_BLOB(files_U2E_020).bytes, DATA_BLOB(files_U2E_020).size},
    {"U2E.021", 0x11FEAE22, DATA_BLOB(files_U2E_021).bytes, DATA_BLOB(files_U2E_021).size},
    {"U2E.022", 0x11FFAE24, DATA_BLOB(files_U2E_022).bytes, DATA_BLOB(files_U2E_022).size},
    {"U2E.023", 0x1200AE26, DATA_BLOB(files_U2E_023).bytes, DATA_BLOB(files_U2E_023).size},
    {"U2E.024", 0x1201AE28, DATA_BLOB(files_U2E_024).bytes, DATA_BLOB(files_U2E_024).size},
    {"U2E.025", 0x1202AE2A, DATA_BLOB(files_U2E_025).bytes, DATA_BLOB(files_U2E_025).size},
    {"U2E.026", 0x1203AE2C, DATA_BLOB(files_U2E_026).bytes, DATA_BLOB(files_U2E_026).size},
    {"U2E.027", 0x1204AE2E, DATA_BLOB(files_U2E_027).bytes, DATA_BLOB(files_U2E_027).size},
    {"U2E.028", 0x1205AE30, DATA_BLOB(files_U2E_028).bytes, DATA_BLOB(files_U2E_028).size},
    {"U2E.029", 0x1206AE32, DATA_BLOB(files_U2E_029).bytes, DATA_BLOB(files_U2E_029).size},
    {"U2E.030", 0x11FEAE24, DATA_BLOB(files_U2E_030).bytes, DATA_BLOB(files_U2E_030).size},
    {"U2E.031", 0x11FFAE26, DATA_BLOB(files_U2E_031).bytes, DATA_BLOB(files_U2E_031).size},
    {"U2E.032", 0x1200AE20, DATA_BLOB(files_U2E_032).bytes, DATA_BLOB(files_U2E_032).size},
    {"U2E.033", 0x1201AE22, DATA_BLOB(files_U2E_033).bytes, DATA_BLOB(files_U2E_033).size},
    {"U2E.034", 0x1202AE2C, DATA_BLOB(files_U2E_034).bytes, DATA_BLOB(files_U2E_034).size},
    {"U2E.035", 0x1203AE2E, DATA_BLOB(files_U2E_035).bytes, DATA_BLOB(files_U2E_035).size},
    {"U2E.036", 0x1204AE28, DATA_BLOB(files_U2E_036).bytes, DATA_BLOB(files_U2E_036).size},
    {"U2E.037", 0x1205AE2A, DATA_BLOB(files_U2E_037).bytes, DATA_BLOB(files_U2E_037).size},
    {"U2E.038", 0x1206AE34, DATA_BLOB(files_U2E_038).bytes, DATA_BLOB(files_U2E_038).size},
    {"U2E.039", 0x1207AE36, DATA_BLOB(files_U2E_039).bytes, DATA_BLOB(files_U2E_039).size},
    {"U2E.040", 0x11FFAE38, DATA_BLOB(files_U2E_040).bytes, DATA_BLOB(files_U2E_040).size},
    {"U2E.041", 0x1200AE3A, DATA_BLOB(files_U2E_041).bytes, DATA_BLOB(files_U2E_041).size},
    {"U2E.042", 0x1201AE3C, DATA_BLOB(files_U2E_042).bytes, DATA_BLOB(files_U2E_042).size},
    {"U2E.0AA", 0x125DAFCE, DATA_BLOB(files_U2E_0AA).bytes, DATA_BLOB(files_U2E_0AA).size},
    {"U2E.0AB", 0x125EAFC8, DATA_BLOB(files_U2E_0AB).bytes, DATA_BLOB(files_U2E_0AB).size},
};

const ManifestEntry* builtin_manifest() { return kManifest; }

}  // namespace assets
