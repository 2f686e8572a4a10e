// named_files.h -- the one list of the 53 built-in named files, in registration order, read by
// the store (manifest.cpp), the forge (which writes each file at its size) and the tests.
//   X(name, blob, key, size): the blob is DATA_BLOB's id of data/files/<name>; the key is written
//   out so that a renamed file cannot change its key silently (manifest.cpp checks it).
#pragma once

// Rows are pasted one after another with no separator, so X must bring its own: the count expands
// to +1, the manifest entry ends in a comma, the key check in a semicolon. A key's upper half is
// 0x1111 plus the name's bytes, each ANDed with 0xDF: U2A.001 adds 0xE7, giving 0x11F8. Order
// shows only in the lower half, so U2E.001 and U2E.010 share 0x11FC but end in AE2A and AE2C.
// Names differing only in letter case get one key, and the later row would take over the slot.
// Rows past kMaxFiles (64) are not registered.
#define ZV_NAMED_FILES(X)                                 \
  X("endscrol.txt", files_endscrol_txt, 0x1479F4DE, 6141) \
  X("troll.up", files_troll_up, 0x13517315, 70718)        \
  X("U2A.001", files_U2A_001, 0x11F8AEAA, 8928)           \
  X("U2A.002", files_U2A_002, 0x11F9AEAC, 7684)           \
  X("U2A.003", files_U2A_003, 0x11FAAEAE, 2032)           \
  X("U2A.00M", files_U2A_00M, 0x1234AE12, 796)            \
  X("U2A.0AA", files_U2A_0AA, 0x1259AF4E, 8)              \
  X("U2A.0AB", files_U2A_0AB, 0x125AAF48, 16081)          \
  X("U2E.001", files_U2E_001, 0x11FCAE2A, 832)            \
  X("U2E.002", files_U2E_002, 0x11FDAE2C, 1756)           \
  X("U2E.003", files_U2E_003, 0x11FEAE2E, 836)            \
  X("U2E.004", files_U2E_004, 0x11FFAE20, 800)            \
  X("U2E.005", files_U2E_005, 0x1200AE22, 916)            \
  X("U2E.006", files_U2E_006, 0x1201AE24, 1292)           \
  X("U2E.007", files_U2E_007, 0x1202AE26, 1024)           \
  X("U2E.008", files_U2E_008, 0x1203AE38, 1260)           \
  X("U2E.009", files_U2E_009, 0x1204AE3A, 4044)           \
  X("U2E.00M", files_U2E_00M, 0x1238AE92, 900)            \
  X("U2E.010", files_U2E_010, 0x11FCAE2C, 448)            \
  X("U2E.011", files_U2E_011, 0x11FDAE2E, 532)            \
  X("U2E.012", files_U2E_012, 0x11FEAE28, 1404)           \
  X("U2E.013", files_U2E_013, 0x11FFAE2A, 796)            \
  X("U2E.014", files_U2E_014, 0x1200AE24, 564)            \
  X("U2E.015", files_U2E_015, 0x1201AE26, 800)            \
  X("U2E.016", files_U2E_016, 0x1202AE20, 448)            \
  X("U2E.017", files_U2E_017, 0x1203AE22, 1600)           \
  X("U2E.018", files_U2E_018, 0x1204AE3C, 1432)           \
  X("U2E.019", files_U2E_019, 0x1205AE3E, 796)            \
  X("U2E.020", files_U2E_020, 0x11FDAE20, 756)            \
  X("U2E.021", files_U2E_021, 0x11FEAE22, 1760)           \
  X("U2E.022", files_U2E_022, 0x11FFAE24, 448)            \
  X("U2E.023", files_U2E_023, 0x1200AE26, 12672)          \
  X("U2E.024", files_U2E_024, 0x1201AE28, 3704)           \
  X("U2E.025", files_U2E_025, 0x1202AE2A, 796)            \
  X("U2E.026", files_U2E_026, 0x1203AE2C, 1252)           \
  X("U2E.027", files_U2E_027, 0x1204AE2E, 2212)           \
  X("U2E.028", files_U2E_028, 0x1205AE30, 8968)           \
  X("U2E.029", files_U2E_029, 0x1206AE32, 796)            \
  X("U2E.030", files_U2E_030, 0x11FEAE24, 1756)           \
  X("U2E.031", files_U2E_031, 0x11FFAE26, 448)            \
  X("U2E.032", files_U2E_032, 0x1200AE20, 1572)           \
  X("U2E.033", files_U2E_033, 0x1201AE22, 796)            \
  X("U2E.034", files_U2E_034, 0x1202AE2C, 4092)           \
  X("U2E.035", files_U2E_035, 0x1203AE2E, 1048)           \
  X("U2E.036", files_U2E_036, 0x1204AE28, 3696)           \
  X("U2E.037", files_U2E_037, 0x1205AE2A, 2716)           \
  X("U2E.038", files_U2E_038, 0x1206AE34, 3356)           \
  X("U2E.039", files_U2E_039, 0x1207AE36, 1900)           \
  X("U2E.040", files_U2E_040, 0x11FFAE38, 1116)           \
  X("U2E.041", files_U2E_041, 0x1200AE3A, 796)            \
  X("U2E.042", files_U2E_042, 0x1201AE3C, 796)            \
  X("U2E.0AA", files_U2E_0AA, 0x125DAFCE, 8)              \
  X("U2E.0AB", files_U2E_0AB, 0x125EAFC8, 77069)
