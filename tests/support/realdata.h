// The real output files the tests read, kept in the checkout under
// tests/data/real/<kind>/ (large ones gzip-compressed), as plain files.
#pragma once

#include <string>

// A folder holding every real output file as plain bytes, in the same kind
// folders: made once per test program in a fresh temporary folder, the
// compressed files inflated there. When the checkout's folder is missing it
// is that missing folder's path, so a test that reads from it fails naming it.
const std::string& realDataDir();

// The plain copy of one real file, named as in tests/data/real ("gaussian/g98_h2o_sp.gal",
// without ".gz"): its path in realDataDir(), which may not exist.
std::string realDataFile(const std::string& name);
