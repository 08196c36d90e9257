// A file read from its end, and forwards, where a read of it fails part way:
// what was read before the failure is shown, and the record says where it failed.
#include "input/backwards.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input/blocks.h"
#include "input/detect.h"
#include "input/fileread.h"
#include "input/reading.h"
#include "support/limits.h"
#include "support/realdata.h"
#include "support/support.h"

namespace {

const std::string rule = " ---------------------------------------------------------------------\n";

// A Gaussian step whose one carbon stands at x = step.
std::string step(int step) {
    char row[128];
    std::snprintf(row, sizeof row, "      1          6           0        %d.000000    0.000000    0.000000\n", step);
    return "                         Standard orientation:\n" + rule +
           " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
           " Number     Number      Type              X           Y           Z\n" +
           rule + row + rule + " SCF Done:  E(RB3LYP) =  -37.5    A.U. after   9 cycles\n";
}

}  // namespace

// Reads fail from a byte on, as at a damaged stretch of a disk: the last
// complete block before it is the reading's, searched from the end or read
// forwards, and the record names the error and the byte.
TEST(ReadLastBlockBackwards, AFailedReadShowsTheLastCompleteBlockBeforeIt) {
    std::string text = " Entering Gaussian System, Link 0=g16\n";
    long long blockStart[40];
    for (int i = 0; i < 40; ++i) {
        blockStart[i] = static_cast<long long>(text.size());
        text += step(i + 1);
    }
    const std::string path = writeFixture(text, "job.log");
    ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
    const long long stepBytes = blockStart[1] - blockStart[0];
    struct Case {
        const char* name;
        long long failsAt;  // the first byte that cannot be read
        double shownX;      // the carbon's x of the block shown
    };
    const Case cases[] = {
        {"inside the last block", blockStart[39] + 200, 39.0},
        {"just after the last block's closing rule", blockStart[39] + stepBytes - 56, 40.0},
        {"in the middle of the file", blockStart[20] + 100, 20.0},
        {"inside the second block", blockStart[1] + 10, 1.0},
    };
    const long long leastFile = readLimits.backwardsLeastFile;
    const long long firstSpan = readLimits.backwardsFirstSpan;
    for (const bool fromTheEnd : {true, false}) {
        // The search from the end looks at short stretches first, so that the
        // failure falls before or inside the first one by the case.
        readLimits.backwardsLeastFile = fromTheEnd ? 0 : 1LL << 40;
        readLimits.backwardsFirstSpan = 2 * stepBytes;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromTheEnd ? ", from the end" : ", forwards"));
            failingReadOffset = c.failsAt;
            Reading reading;
            const bool read = readInput(path.c_str(), fileTypeGaussian, &reading);
            failingReadOffset = -1;
            ASSERT_TRUE(read);
            ASSERT_TRUE(reading.found);
            ASSERT_EQ(1u, reading.atoms.size());
            EXPECT_EQ(c.shownX, reading.atoms[0].x);
            EXPECT_TRUE(reading.complete);
            EXPECT_EQ(EIO, reading.readError);
            EXPECT_EQ(c.failsAt, reading.readErrorAt);
        }
    }

    // A device that stops answering: once a read near the end has failed, no
    // byte can be read again, and what the search from the end holds is shown.
    readLimits.backwardsLeastFile = 0;
    readLimits.backwardsFirstSpan = 4 * stepBytes;
    failingReadOffset = blockStart[39] + 200;
    failedReadsStay = true;
    Reading held;
    const bool read = readInput(path.c_str(), fileTypeGaussian, &held);
    failingReadOffset = -1;
    failedReadsStay = false;
    readLimits.backwardsLeastFile = leastFile;
    readLimits.backwardsFirstSpan = firstSpan;
    ASSERT_TRUE(read);
    ASSERT_EQ(1u, held.atoms.size());
    EXPECT_EQ(39.0, held.atoms[0].x);
    EXPECT_EQ(EIO, held.readError);
    EXPECT_EQ(blockStart[39] + 200, held.readErrorAt);

    // Without a failure the record names none.
    Reading whole;
    ASSERT_TRUE(readInput(path.c_str(), fileTypeGaussian, &whole));
    EXPECT_EQ(40.0, whole.atoms.at(0).x);
    EXPECT_EQ(0, whole.readError);
}

namespace {

// The kinds whose blocks end at any line that is no row, each with real
// outputs of it: the search from the end must give what the forward reading does.
struct KindFiles {
    int kind;
    std::vector<const char*> files;
};
const KindFiles programOutputs[] = {
    {fileTypeOrca,
     {"orca/orca26_water_mp2_sp.out", "orca/orca29_dvb_relaxed_scan.out", "orca/orca30_dvb_gopt_unconverged.out",
      "orca/orca41_xes_79atoms.out", "orca/orca50_trp_polar_sp.out", "orca/orca60_dvb_gopt.out",
      "orca/orca61_dvb_coupling_nmr.out", "scan/orca/orca60_dvb_scan_unrelaxed.out", "vib/orca/orca60_dvb_raman.out"}},
    {fileTypeNwchem,
     {"nwchem/nwchem51_dvb_sphf.out", "nwchem/nwchem60_dvb_gopt_ks.out", "nwchem/nwchem60_water_mp2.out",
      "nwchem/nwchem65_c_bigbasis.out", "nwchem/nwchem66_dvb_bomd_ks.out", "nwchem/nwchem66_trp_polar.out",
      "vib/nwchem/nwchem70_dvb_ir.out"}},
    {fileTypeQchem,
     {"qchem/qchem42_water_mp2.out", "qchem/qchem51_dvb_gopt.out", "qchem/qchem51_moocl4_sp.out",
      "qchem/qchem54_dvb_bomd.out", "qchem/qchem70_dvb_gopt.out", "vib/qchem/qchem51_dvb_raman.out"}},
    {fileTypePsi4,
     {"psi4/psi410_c_bigbasis.out", "psi4/psi4131_water_ccsd.out", "psi4/psi417_dvb_gopt_rhf.out",
      "psi4/psi419_water_dimer_bsse.out", "psi4/psi4_131_dvb_gopt_rhf.out", "psi4/psi4b5_dvb_gopt_hf.out",
      "vib/psi4/psi4_17_dvb_ir_rks.out"}},
    {fileTypeMolpro,
     {"molpro/molpro2006_dvb_gopt.log", "molpro/molpro2006_dvb_gopt.out", "molpro/molpro2006_h2o_mp2.out",
      "molpro/molpro2008_water.out", "molpro/molpro2012_dvb_gopt_unconverged.out", "molpro/molpro2018_h2o_ccsdt.out",
      "vib/molpro/molpro2018_dvb_ir.out"}},
};

::testing::AssertionResult sameReading(const Reading& a, const Reading& b) {
    if (a.found != b.found || a.complete != b.complete || a.header != b.header || a.droppedRows != b.droppedRows ||
        a.atoms.size() != b.atoms.size() || a.ghostOf != b.ghostOf)
        return ::testing::AssertionFailure() << "found " << a.found << "/" << b.found << " complete " << a.complete
                                             << "/" << b.complete << " atoms " << a.atoms.size() << "/"
                                             << b.atoms.size() << " header " << a.header << "/" << b.header;
    for (size_t i = 0; i < a.atoms.size(); ++i) {
        const Atom& x = a.atoms[i];
        const Atom& y = b.atoms[i];
        if (x.atomicNumber != y.atomicNumber || std::memcmp(&x.x, &y.x, sizeof x.x) != 0 ||
            std::memcmp(&x.y, &y.y, sizeof x.y) != 0 || std::memcmp(&x.z, &y.z, sizeof x.z) != 0)
            return ::testing::AssertionFailure() << "atom " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The forward reading and the search from the end, from a first stretch of `span` bytes.
::testing::AssertionResult searchedAsReadForwards(const std::string& path, int kind, long long span) {
    ScopedReadLimits limits;
    Reading forward, searched;
    if (!readLastBlock(path.c_str(), kind, &forward)) return ::testing::AssertionFailure() << "no forward reading";
    readLimits.backwardsLeastFile = 0;
    readLimits.backwardsFirstSpan = span;
    if (!readLastBlockBackwards(path.c_str(), kind, &searched))
        return ::testing::AssertionFailure() << "not searched from the end";
    return sameReading(forward, searched) << " span " << span;
}

// File offsets of the lines that hold one of the kind's header texts.
std::vector<size_t> headerLines(const std::string& text, int kind) {
    BlockRules rules;
    readerRules(kind, &rules);
    std::vector<size_t> found;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        for (int h = 0; h < rules.headerCount; ++h) {
            if (line.find(rules.headers[h].text) != std::string::npos) {
                found.push_back(at);
                break;
            }
        }
        at = end;
    }
    return found;
}

const long long spans[] = {1, 61, 700, 4096, 1 << 16};

}  // namespace

// Every real output of these kinds, cut at every byte around its last two
// blocks (as a file still being written), searched from the end from
// stretches of several sizes: the forward reading's block, bit for bit.
TEST(ReadLastBlockBackwards, EveryCutOfTheLastBlocksOfRealOutputsGivesTheForwardReading) {
    for (const KindFiles& kind : programOutputs) {
        for (const char* name : kind.files) {
            SCOPED_TRACE(name);
            const std::string text = readWholeFile(realDataFile(name));
            ASSERT_FALSE(text.empty());
            ASSERT_TRUE(searchedAsReadForwards(realDataFile(name), kind.kind, 4096));
            const std::vector<size_t> headers = headerLines(text, kind.kind);
            ASSERT_FALSE(headers.empty());
            // The copy starts some lines before the last two blocks, so that it stays small.
            const size_t early = headers.size() > 1 ? headers[headers.size() - 2] : headers.back();
            size_t base = early > 6000 ? text.rfind('\n', early - 6000) + 1 : 0;
            std::vector<size_t> cuts;
            for (size_t h = headers.size() > 1 ? headers.size() - 2 : 0; h < headers.size(); ++h) {
                const size_t step = h + 1 == headers.size() ? 1 : 13;
                for (size_t cut = headers[h] > 80 ? headers[h] - 80 : 0; cut < text.size() && cut < headers[h] + 1500;
                     cut += step * caseDivisor)
                    cuts.push_back(cut);
            }
            cuts.push_back(text.size());
            const std::string path = freshDirectory() + "/cut.out";
            for (size_t i = 0; i < cuts.size(); ++i) {
                if (cuts[i] <= base) continue;
                std::FILE* file = std::fopen(path.c_str(), "wb");
                ASSERT_NE(nullptr, file);
                std::fwrite(text.data() + base, 1, cuts[i] - base, file);
                std::fclose(file);
                SCOPED_TRACE("cut at " + std::to_string(cuts[i]));
                ASSERT_TRUE(searchedAsReadForwards(path, kind.kind, spans[i % 5]));
            }
        }
    }
}

// Files made of the lines of a real output in any order (headers, rows,
// rules, blanks, Psi4's column lines, long lines, CR LF, NUL bytes), so
// that headers stand among rows and skipped pieces and blocks end every way:
// the search from the end gives the forward reading, from stretches of every size.
TEST(ReadLastBlockBackwards, ShuffledLinesOfRealOutputsGiveTheForwardReading) {
    for (const KindFiles& kind : programOutputs) {
        const std::string text = readWholeFile(realDataFile(kind.files[kind.files.size() > 5 ? 5 : 0]));
        const std::vector<size_t> headers = headerLines(text, kind.kind);
        ASSERT_FALSE(headers.empty());
        // The header lines and the thirty lines after each.
        std::vector<std::string> near, heads;
        for (size_t h : headers) {
            size_t at = h;
            for (int n = 0; n < 30 && at < text.size(); ++n) {
                size_t end = text.find('\n', at);
                end = end == std::string::npos ? text.size() : end + 1;
                (n == 0 ? heads : near).push_back(text.substr(at, end - at));
                at = end;
            }
        }
        const std::string others[] = {"\n", "  \n", "-----------------------------------\n", "  Center  X  Y  Z\n",
                                      "  ------   ----   ----\n", std::string(300, 'C') + " 1.0 2.0 3.0\n",
                                      std::string("  C 1.0\0 2.0 3.0\n", 18), "\n\n\n"};
        for (unsigned seed = 1; seed <= 200 / caseDivisor; ++seed) {
            std::mt19937 random(seed * 7919U + static_cast<unsigned>(kind.kind));
            std::string file;
            const bool crlf = seed % 7 == 0;
            const int lines = seed % 50 == 0 ? 20000 : 10 + static_cast<int>(random() % 300);
            for (int n = 0; n < lines; ++n) {
                const unsigned pick = random() % 100;
                std::string line = pick < 12   ? heads[random() % heads.size()]
                                   : pick < 80 ? near[random() % near.size()]
                                               : others[random() % (sizeof others / sizeof others[0])];
                if (crlf && !line.empty() && line.back() == '\n') line.insert(line.size() - 1, "\r");
                file += line;
            }
            // A last line cut before its newline, as a file still being written.
            if (seed % 3 == 0 && !file.empty()) file.resize(file.size() - 1 - random() % 20 % file.size());
            const std::string path = writeFixture(file);
            SCOPED_TRACE("kind " + std::to_string(kind.kind) + " seed " + std::to_string(seed));
            ASSERT_TRUE(searchedAsReadForwards(path, kind.kind, spans[seed % 5]));
        }
    }
}
