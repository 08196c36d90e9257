// Energies: the lines per kind, precedence and the last line winning, ranges between blocks, real files.
#include "input/energies.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/detect.h"
#include "input/index.h"
#include "input/pieces.h"
#include "support/limits.h"
#include "support/outputs.h"
#include "support/support.h"
#include "support/realdata.h"

namespace {

TEST(Energies, NumbersAsFortranPrintsThem) {
    struct Case {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"  -0.75002282127454D+02 ", true, -75.002282127454},
        {"-232.248910", true, -232.248910},
        {"-1.1550659050717e+02", true, -115.50659050717},
        {"   0.522362044248 NIter", true, 0.522362044248},
        {"  A.U.", false, 0.0},
        {"", false, 0.0},
        // the whole field or nothing
        {"1e", false, 0.0},
        {"1e+", false, 0.0},
        {"-", false, 0.0},
        {".", false, 0.0},
        {"********************", false, 0.0},
        {"-76.4**", false, 0.0},
        {"0x1p3", false, 0.0},
        {"1.2.3", false, 0.0},
        {"-76.4-5", false, 0.0},
        {"-76.4A.U.", false, 0.0},
        {"nan", false, 0.0},
        {"inf", false, 0.0},
        {"-Infinity", false, 0.0},
        {"1e309", false, 0.0},
        {"-76.99999999999999999999999999999999999999999999", false, 0.0},  // 48 bytes
        {"-76.9999999999999999999999999999999999999999999", true, -77.0},   // 47 bytes
        {"-76.4D+00", true, -76.4},
        {"+0.5", true, 0.5},
        {"1e308", true, 1e308},
        {"-1.7976931348623157e308", true, -1.7976931348623157e308},
        {"-1e-320", true, -1e-320},
        {"\t-76.4\r\n", true, -76.4},
        {"-76.4\tau", true, -76.4},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        EXPECT_EQ(c.read, readEnergyNumber(c.text, static_cast<long>(std::string(c.text).size()), &value)) << c.text;
        if (c.read) {
            EXPECT_DOUBLE_EQ(c.value, value) << c.text;
        }
    }
}

// Every kind's energy line takes its number only when the whole field is one.
TEST(Energies, EveryKindsLineTakesAWholeNumberOnly) {
    struct Row {
        int kind;
        const char* pattern;  // the line, %s for the field
    } rows[] = {
        {fileTypeGaussian, " E2 =    -0.3795333610D-01 EUMP2 =    %s\n"},
        {fileTypeGaussian, " SCF Done:  E(RB3LYP) =  %s     A.U. after    9 cycles\n"},
        {fileTypeGaussian, " Energy=    %s NIter=  17.\n"},
        {fileTypeGamess, "      1  FINAL R-B3LYP ENERGY IS     %s AFTER  17 ITERATIONS\n"},
        {fileTypeGamess, "                       TOTAL ENERGY =    %s\n"},
        {fileTypePriroda, "eng> E=%s\n"},
        {fileTypeOrca, "FINAL SINGLE POINT ENERGY      %s\n"},
        {fileTypeNwchem, "          Total MP2 energy           %s\n"},
        {fileTypeNwchem, "         Total DFT energy =     %s\n"},
        {fileTypeNwchem, "         Total SCF energy =    %s\n"},
        {fileTypeQchem, "        MP2         total energy =       %s au\n"},
        {fileTypeQchem, " Total energy in the final basis set = %s\n"},
        {fileTypeQchem, " Total energy =  %s\n"},
        {fileTypePsi4, "      * MP2 total energy                      =  %s\n"},
        {fileTypePsi4, "    Total Energy =                        %s\n"},
        {fileTypeMolpro, " !CCSD(T) total energy                %s\n"},
        {fileTypeMolpro, " !MP2 STATE 1.1 ENERGY                %s\n"},
        {fileTypeMolpro, " !RKS STATE 1.1 Energy                %s\n"},
        {fileTypeMolpro, " !RHF STATE 1.1 ENERGY                %s\n"},
        {fileTypeXyz, "energy: %s\n"},
    };
    struct Field {
        const char* text;
        bool found;
        double energy;
    } fields[] = {
        {"-76.5", true, -76.5}, {"-0.765D+02", true, -76.5}, {"1e", false, 0.0},     {"0x1p3", false, 0.0},
        {"-76.5**", false, 0.0}, {"1e309", false, 0.0},      {"nan", false, 0.0},
    };
    for (const Row& r : rows) {
        for (const Field& f : fields) {
            char line[160];
            std::snprintf(line, sizeof line, r.pattern, f.text);
            SCOPED_TRACE(line);
            EnergyRange range;
            searchEnergies(r.kind, line, static_cast<long>(std::strlen(line)), &range);
            double energy = 0.0;
            EXPECT_EQ(f.found, rangeEnergy(range, &energy));
            if (f.found) {
                EXPECT_EQ(f.energy, energy);
            }
        }
    }
}

// Per kind: the first text in precedence the lines hold gives the energy, its last line winning.
TEST(Energies, TheFirstTextInPrecedenceAndItsLastLineWin) {
    // Each text is searched as one run of bytes. In "MP2 over SCF" the last line is an SCF line
    // with -74.9, yet the EUMP2 line above it decides and gives -75.002282127454: position in the
    // file counts only among lines of the same text. Where found is false, the energy is not
    // compared.
    struct Case {
        const char* name;
        int kind;
        std::string text;
        bool found;
        double energy;
    } cases[] = {
        {"SCF only", fileTypeGaussian,
         " SCF Done:  E(RB3LYP) =  -232.248900     A.U. after   12 cycles\n"
         " SCF Done:  E(RB3LYP) =  -232.248910     A.U. after    8 cycles\n", true, -232.248910},
        {"MP2 over SCF", fileTypeGaussian,
         " SCF Done:  E(RHF) =  -74.9643287914     A.U. after    7 cycles\n"
         " E2 =    -0.3795333610D-01 EUMP2 =    -0.75002282127454D+02\n"
         " SCF Done:  E(RHF) =  -74.9000000000     A.U. after    7 cycles\n", true, -75.002282127454},
        {"semi-empirical", fileTypeGaussian, " Energy=    0.522362044248 NIter=  17.\n", true, 0.522362044248},
        {"Energy= without NIter", fileTypeGaussian, " Energy=    0.522362044248\n", false, 0.0},
        {"GAMESS final over total", fileTypeGamess,
         "                       TOTAL ENERGY =    -382.0500000000\n"
         "      1  FINAL R-B3LYP ENERGY IS     -382.0506353326 AFTER  17 ITERATIONS\n"
         "                       TOTAL ENERGY =    -382.0510000000\n", true, -382.0506353326},
        {"GAMESS total alone", fileTypeGamess, "                       TOTAL ENERGY =    -76.5\n", true, -76.5},
        {"Priroda", fileTypePriroda, "eng>$Energy\neng> E=-2.316169599704e+02\neng> D= 4.0e-16\n", true, -231.6169599704},
        {"Priroda SCF iterations are no total", fileTypePriroda, " it= 6: E=-231.6169599704 g=0.0\n", false, 0.0},
        {"ORCA", fileTypeOrca, "FINAL SINGLE POINT ENERGY      -75.002283425\n", true, -75.002283425},
        {"Psi4 MP2 over SCF", fileTypePsi4,
         "    Total Energy =                        -74.9643287667453393\n"
         "      * MP2 total energy                      =  -75.002378705145020\n", true, -75.002378705145020},
        {"Psi4 SCF", fileTypePsi4, "    Total Energy =                       -379.7701115186704328\n", true,
         -379.7701115186704328},
        {"Molpro MP2 over RHF", fileTypeMolpro,
         " !RHF STATE 1.1 ENERGY                -76.024889896268\n"
         " !MP2 STATE 1.1 ENERGY                -76.228119099454\n", true, -76.228119099454},
        {"Molpro Energy in lower case, dipole no energy", fileTypeMolpro,
         " !RHF STATE  1.1 Energy               -75.992399920894\n"
         " !RHF STATE 1.1 DIPOLE MOMENT           0.00000000     0.00000000     0.82011605\n", true, -75.992399920894},
        {"Molpro CCSD(T) over all", fileTypeMolpro,
         " !RHF STATE 1.1 Energy                -76.0\n !CCSD(T) total energy                -76.240838058396\n", true,
         -76.240838058396},
        {"NWChem MP2 over SCF", fileTypeNwchem,
         "         Total SCF energy =    -74.964328768204\n"
         "          Total MP2 energy           -75.002378700404\n", true, -75.002378700404},
        {"NWChem DFT over SCF", fileTypeNwchem,
         "         Total DFT energy =     -382.308236375541\n         Total SCF energy =    -1.0\n", true,
         -382.308236375541},
        {"Q-Chem MP2 over the final basis set's", fileTypeQchem,
         " Total energy in the final basis set = -74.9643287618\n"
         "        MP2         total energy =       -75.0023787391 au\n", true, -75.0023787391},
        {"Q-Chem MP2 without its unit", fileTypeQchem, "        MP2         total energy =       -75.0023787391\n", false,
         0.0},
        {"Q-Chem final basis set over Q-Chem 7's", fileTypeQchem,
         " Total energy =  -1.5\n Total energy in the final basis set =     -382.3003620829\n", true, -382.3003620829},
        {"Q-Chem 7", fileTypeQchem, " Total energy =  -382.30035895\n", true, -382.30035895},
        {"XYZ comments, the last line winning", fileTypeXyz, "E -1.5\nenergy: -2.25\n", true, -2.25},
        {"YRMA prints none", fileTypeYrma, " SCF Done:  E(RHF) =  -1.0  A.U.\n", false, 0.0},
        {"number cut by the end", fileTypeGaussian, " SCF Done:  E(RHF) =", false, 0.0},
    };
    for (const Case& c : cases) {
        EnergyRange range;
        // The range must start empty for each case: a search only gathers what its bytes hold, and
        // rangeEnergy then makes the choice among the texts found.
        searchEnergies(c.kind, c.text.data(), static_cast<long>(c.text.size()), &range);
        double energy = 0.0;
        EXPECT_EQ(c.found, rangeEnergy(range, &energy)) << c.name;
        if (c.found) {
            // The comparison is exact, so the number read from the text must be the same double
            // the compiler makes of the literal, also where the text has a D or e exponent.
            EXPECT_EQ(c.energy, energy) << c.name;
        }
    }
}

// The comment line of an XYZ frame: a number after a word E or energy, not in key=value comments.
TEST(Energies, XyzCommentsCarryAnEnergyAfterTheirKeyword) {
    // Small differences decide here. "E= -76.4" counts, as a blank parts the sign from the number,
    // while "E=-76.4" is a pair and does not. One pair elsewhere, as in "Energy = -1.0
    // Properties=...", rules out the whole line. A number must not run on into letters ("3rd"),
    // but a comma may follow it. An e that leads to no number, as in "e-field", does not stop a
    // later E from being found.
    struct Case {
        const char* comment;
        bool found;
        double energy;
    } cases[] = {
        {"Coordinates from ORCA-job example_MEP E -344.387777144914", true, -344.387777144914},
        {"Energy = -382.047088 Gradient = 0.107664", true, -382.047088},
        {" energy: -26.425939359008 gnorm: 0.088050967149 xtb: 6.6.1 (8d0f1dd)", true, -26.425939359008},
        {"\tEnergy:     -97.0646597\r", true, -97.0646597},
        {"TOTAL ENERGY -1.5", true, -1.5},
        {"step 4 e=  -1.25, gnorm 0.1", true, -1.25},
        {"E= -76.4", true, -76.4},
        {"uracil", false, 0.0},
        {"E=-76.4", false, 0.0},  // a key=value pair
        {"Lattice=\"5.0 0.0 0.0 0.0 5.0 0.0 0.0 0.0 5.0\" Properties=species:S:1:pos:R:3 energy=-10.25 pbc=\"T T T\"", false,
         0.0},
        {"Energy = -1.0 Properties=species:S:1:pos:R:3", false, 0.0},
        {"example_MEP Eh -1.0", false, 0.0},  // neither word
        {"free energy (kcal) -5.0", false, 0.0},
        {"E 3rd conformer", false, 0.0},
        {"E", false, 0.0},
        {"the e-field E 2.5", true, 2.5},
    };
    for (const Case& c : cases) {
        // The comments above have no newline of their own. With it added, the case that ends in a
        // carriage return becomes a line with a Windows line end.
        const std::string line = std::string(c.comment) + "\n";
        EnergyRange range;
        searchEnergies(fileTypeXyz, line.data(), static_cast<long>(line.size()), &range);
        double energy = 0.0;
        EXPECT_EQ(c.found, rangeEnergy(range, &energy)) << c.comment;
        if (c.found) {
            EXPECT_EQ(c.energy, energy) << c.comment;
        }
    }
}

// The early part holds both texts, SCF -1.5 and EUMP2 -2.5, and the late part only SCF -1.75.
// Joining may replace the SCF value but must leave the EUMP2 value alone. If the later range
// replaced the earlier one as a whole, the answer would be -1.75.
TEST(Energies, ALaterRangeOverridesTextByText) {
    const std::string early = " SCF Done:  E(RHF) =  -1.5  A.U.\n EUMP2 =  -2.5D+00\n";
    const std::string late = " SCF Done:  E(RHF) =  -1.75  A.U.\n";
    EnergyRange range, later;
    searchEnergies(fileTypeGaussian, early.data(), static_cast<long>(early.size()), &range);
    searchEnergies(fileTypeGaussian, late.data(), static_cast<long>(late.size()), &later);
    // The order of the arguments matters: the first range is the earlier part of the file and
    // takes the result, the second is the part that follows it.
    joinEnergyRange(&range, later);
    double energy = 0.0;
    ASSERT_TRUE(rangeEnergy(range, &energy));
    EXPECT_EQ(-2.5, energy);  // the MP2 line still comes first in precedence
}

// The search of the kind's texts one after the other, each through the whole bytes, as written plainly.
bool referenceValue(const EnergyText& text, const std::string& s, size_t at, double* value) {
    // Everything about one hit stays within its line, so that a number on the next line is never
    // taken for it. The last line may lack its newline and then ends with the bytes.
    size_t lineEnd = s.find('\n', at);
    if (lineEnd == std::string::npos) lineEnd = s.size();
    size_t number = at + std::strlen(text.text);
    // For some texts the number does not follow at once but comes after a second text on the same
    // line. If that second text is missing, the hit gives no value.
    if (*text.numberAfter) {
        std::string rest = s.substr(number, lineEnd - number);
        // Only the copy of the rest of the line is put in upper case, so with anyCase the second
        // text itself has to be in upper case to match. The length stays the same, which is why
        // the place found in the copy also holds in s. The cast is needed because toupper is
        // undefined for negative char values.
        if (text.anyCase) {
            for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const size_t after = rest.find(text.numberAfter);
        if (after == std::string::npos) return false;
        number += after + std::strlen(text.numberAfter);
    }
    if (!readEnergyNumber(s.data() + number, static_cast<long>(lineEnd - number), value)) return false;
    // A text may also ask for something after its number, such as a unit. It is looked for from
    // the number's start to the line's end, and an empty one asks for nothing.
    return !*text.follows || s.substr(number, lineEnd - number).find(text.follows) != std::string::npos;
}

// This is the slow but plain counterpart of searchEnergies, used to check it. The texts of a kind
// stand in order of precedence, and for each one the first and the last good value are kept.
EnergyRange referenceSearch(const EnergyKind& kind, const std::string& s) {
    EnergyRange range;
    for (int t = 0; t < kind.count; ++t) {
        // Once a text has given a value, those after it cannot decide the energy and are left
        // unsearched. Their slots stay empty here, so results have to be compared through
        // rangeEnergy and rangeFirstEnergy and not slot by slot.
        if (t > 0 && range.found[t - 1]) break;
        const EnergyText& text = kind.texts[t];
        // The search goes on right behind the text and not at the next line, so a second hit on
        // the same line is tried too.
        for (size_t at = 0, hit; (hit = s.find(text.text, at)) != std::string::npos; at = hit + std::strlen(text.text)) {
            double value;
            // A hit without a readable number is passed over and does not wipe out the value of an
            // earlier line.
            if (!referenceValue(text, s, hit, &value)) continue;
            // This has to come before found is set, or first would never be filled. With lines of
            // -1.0 and then -1.5, first stays -1.0 and value ends as -1.5.
            if (!range.found[t]) range.first[t] = value;
            range.found[t] = true;
            range.value[t] = value;
        }
    }
    return range;
}

// Lines of a kind's texts, whole and broken, among lines made of their own bytes, at every alignment.
std::string mixedLines(const EnergyKind& kind, std::mt19937* random) {
    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    auto pick = [&](int n) { return static_cast<int>((*random)() % static_cast<unsigned>(n)); };
    std::string bytes;
    // The noise is drawn from the bytes of the kind's own texts, so that it often comes close to a
    // match. The newline among them means that noise can also break a line in two.
    for (int t = 0; t < kind.count; ++t) bytes += kind.texts[t].text;
    bytes += "  0123456789.-=\n";
    std::string s;
    const int lines = 5 + pick(60);
    for (int l = 0; l < lines; ++l) {
        // Up to 69 blanks shift what follows, so the texts start at changing offsets in the bytes.
        s += std::string(static_cast<size_t>(pick(70)), ' ');
        const EnergyText& text = kind.texts[pick(kind.count)];
        // Form 0 is noise, 1 a cut text, 2 leaves out the second text, 3 the number, 4 what must
        // follow it, and 5 is whole. For a text that asks for no second text or nothing after the
        // number, forms 2 and 4 are whole as well.
        const int form = pick(6);
        if (form == 0) {  // noise of the texts' bytes, pairs among them
            const int length = pick(200);
            for (int i = 0; i < length; ++i) s += bytes[static_cast<size_t>(pick(static_cast<int>(bytes.size())))];
        } else if (form == 1) {  // a text cut short
            // The length runs from 0 to one less than the text's, so the full text is never
            // written here.
            s.append(text.text, static_cast<size_t>(pick(static_cast<int>(std::strlen(text.text)))));
        } else {
            s += text.text;
            if (*text.numberAfter) {
                s += pick(2) ? "(RB3LYP) " : "";
                std::string after = text.numberAfter;
                // Lower case is used only for a text with anyCase, where the search has to find it
                // all the same. For the others it would just be a broken line.
                if (text.anyCase && pick(2)) {
                    for (char& c : after) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                if (form != 2) s += after;
            }
            char number[64];
            // The value lies between -1000 and 0, with 0 to 12 decimals. With none the number has
            // no decimal point at all, as in "-532".
            std::snprintf(number, sizeof number, "  %.*f", pick(13), -1000.0 * (*random)() / 4294967296.0);
            if (form != 3) s += number;
            if (*text.follows && form != 4) s += std::string(" ") + text.follows;
        }
        // About half of the texts end without a newline, which tests a last line that only the end
        // of the bytes closes.
        if (l + 1 < lines || pick(2)) s += '\n';
    }
    return s;
}

// The one pass over the bytes gives each range what a search per text gives, also in two parts joined.
TEST(Energies, OnePassFindsWhatASearchPerTextFinds) {
    // The seed is fixed, so the same program meets the same texts on each run and a reported round
    // can be found again. All kinds and rounds draw from this one generator: adding a draw or a
    // kind changes every text after it.
    std::mt19937 random(17);
    for (int fileType : {fileTypeGaussian, fileTypeGamess, fileTypePriroda, fileTypeOrca, fileTypeNwchem, fileTypeQchem,
                         fileTypePsi4, fileTypeMolpro}) {
        const EnergyKind* kind = energyKindOf(fileType);
        // An assertion and not an expectation, because the pointer is dereferenced in the rounds
        // below.
        ASSERT_NE(nullptr, kind);
        for (int round = 0; round < 150; ++round) {
            const std::string s = mixedLines(*kind, &random);
            const EnergyRange expected = referenceSearch(*kind, s);
            double want = 0.0, wantFirst = 0.0;
            const bool found = rangeEnergy(expected, &want);
            rangeFirstEnergy(expected, &wantFirst);
            // whole, and cut at a line's start into two joined parts
            size_t cut = s.find('\n', random() % (s.size() + 1));
            // The cut goes just behind a newline: in "ab\ncd" a start at 1 finds the newline at 2
            // and cuts at 3. A cut within a line could part a text from its number, and then
            // neither half would give the value. With no newline left, the first part takes
            // everything.
            cut = cut == std::string::npos ? s.size() : cut + 1;
            // With the split at the full size the later part has no bytes, so this also checks
            // that joining an empty range changes nothing.
            for (size_t split : {s.size(), cut}) {
                EnergyRange range, later;
                searchEnergies(fileType, s.data(), static_cast<long>(split), &range);
                searchEnergies(fileType, s.data() + split, static_cast<long>(s.size() - split), &later);
                joinEnergyRange(&range, later);
                double energy = 0.0, first = 0.0;
                ASSERT_EQ(found, rangeEnergy(range, &energy)) << fileType << " round " << round << "\n" << s;
                // The first energy must exist exactly when the last one does, as both come from
                // the same lines.
                ASSERT_EQ(found, rangeFirstEnergy(range, &first));
                if (found) {
                    EXPECT_EQ(want, energy) << fileType << " round " << round << "\n" << s;
                    EXPECT_EQ(wantFirst, first) << fileType << " round " << round << "\n" << s;
                }
            }
        }
    }
}

// One carbon atom whose x is the step. Blocks with the same step are therefore equal to the last
// digit and count as a reprint, while another step is another geometry.
std::string gaussianBlock(int step) {
    std::string text =
        "                         Standard orientation:\n ---------------------------------------------------------------------\n"
        " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
        " Number     Number      Type              X           Y           Z\n"
        " ---------------------------------------------------------------------\n";
    char row[128];
    std::snprintf(row, sizeof row, "      1          6           0        %d.000000    0.000000    0.000000\n", step);
    text += row;
    text += " ---------------------------------------------------------------------\n";
    return text;
}

std::string scfDone(const char* energy) {
    return std::string(" SCF Done:  E(RHF) =  ") + energy + "     A.U. after    7 cycles\n";
}

// The energy after a block is its geometry's; a final reprint is the last geometry's again; the
// lines after the last block, to the end of the file, are the last geometry's.
TEST(Energies, EachGeometryHasTheLinesAfterItsBlock) {
    std::string text = " Entering Gaussian System\n" + scfDone("-9.0") + gaussianBlock(1) + scfDone("-1.0") +
                       scfDone("-1.5") + gaussianBlock(2) + gaussianBlock(3) + scfDone("-3.0") + gaussianBlock(3) +
                       " Normal termination\n";
    text += std::string(3 << 20, ' ') + "\n" + scfDone("-3.25");  // far on: after many window reads
    ScopedReadLimits limits;
    const long chunk = readLimits.pieceChunkLimit;
    for (long limit : {chunk, 4096L, 97L}) {
        readLimits.pieceChunkLimit = limit;
        const std::string path = writeFixture(text, "run.log");
        ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &index));
        ASSERT_EQ(3u, index.geometries.size());
        EXPECT_TRUE(index.geometries[0].hasEnergy);
        EXPECT_EQ(-1.5, index.geometries[0].energy) << limit;
        EXPECT_FALSE(index.geometries[1].hasEnergy) << limit;
        EXPECT_TRUE(index.geometries[2].hasEnergy);
        EXPECT_EQ(-3.25, index.geometries[2].energy) << limit;
    }
}

std::string nwchemEnergy(const char* energy) { return std::string("         Total DFT energy =     ") + energy + "\n"; }

std::string qchemOrientation(int step) {
    char row[128];
    std::snprintf(row, sizeof row, "    1      C       %d.0000000000     0.2787694006    -0.0000000000\n", step);
    const std::string rule = " ----------------------------------------------------------------\n";
    return "             Standard Nuclear Orientation (Angstroms)\n    I     Atom           X                Y                Z\n" +
           rule + row + rule;
}

// This table has no rule below its rows, so the caller's lines in after are what ends it. They
// must start with a line that is no row.
std::string qchemOptimiser(int step, const char* after) {
    char row[128];
    std::snprintf(row, sizeof row, "      1  C         %d.0000000000    0.2787694006    0.0000000000\n", step);
    return std::string("                       Coordinates (Angstroms)\n     ATOM                X               Y               Z\n") +
           row + after;
}

std::string qchemEnergy(const char* energy) {
    return std::string(" Total energy in the final basis set =     ") + energy + "\n";
}

// The comment is the second line of the frame, above its atoms. Frames differ only in the z of the
// second atom, so an equal z makes a repeated frame, whatever its comment says.
std::string xyzFrame(const char* comment, const char* z) {
    return std::string("2\n") + comment + "\nH 0.0 0.0 0.0\nH 0.0 0.0 " + z + "\n";
}

// Per kind, and per header text where they differ, the side of the block
// the energy stands on; a final reprint keeps the energy of the geometry it repeats.
TEST(Energies, EachKindTakesTheLinesOnItsSideOfTheBlock) {
    const std::string cycle = "   Point Group: c2h   Number of degrees of freedom:    19\n\n   Energy is   -1.0\n";
    struct Case {
        const char* name;
        int kind;
        std::string text;
        std::vector<std::string> energies;  // "-" for none
    } cases[] = {
        {"NWChem optimisation: each Angstrom table's first energy after it, not its line search's", fileTypeNwchem,
         nwchemAngstrom(1) + nwchemAngstrom(1) + nwchemEnergy("-1.0") + nwchemGradient(1) + nwchemEnergy("-1.05") +
             nwchemAngstrom(2) + nwchemEnergy("-2.0") + nwchemGradient(2) + nwchemEnergy("-2.05") + nwchemAngstrom(3) +
             nwchemEnergy("-3.0") + nwchemGradient(3) + "      Optimization converged\n" + nwchemAngstrom(3),
         {"-1.0", "-2.0", "-3.0"}},
        {"NWChem dynamics: each gradient table's energy before it", fileTypeNwchem,
         nwchemAngstrom(1) + nwchemEnergy("-1.0") + nwchemGradient(1) + nwchemEnergy("-2.0") + nwchemGradient(2) +
             nwchemEnergy("-3.0") + nwchemEnergy("-3.5") + nwchemGradient(3) + nwchemEnergy("-4.0"),
         {"-1.0", "-2.0", "-3.5"}},
        {"Q-Chem optimiser tables after their energy, the final reprint keeping its", fileTypeQchem,
         qchemOrientation(1) + qchemEnergy("-1.0") + qchemOptimiser(1, cycle.c_str()) + qchemOrientation(2) +
             qchemEnergy("-2.0") + qchemOptimiser(2, cycle.c_str()) + qchemOrientation(3) + qchemEnergy("-3.0") +
             qchemOptimiser(3, cycle.c_str()) + " **  OPTIMIZATION CONVERGED  **\n\n" + qchemOptimiser(3, "\n") +
             qchemEnergy("-9.0"),
         {"-1.0", "-2.0", "-3.0"}},
        {"Q-Chem standard orientations before their energy", fileTypeQchem,
         qchemOrientation(1) + qchemEnergy("-1.0") + qchemOptimiser(1, cycle.c_str()) + qchemOrientation(2) +
             qchemEnergy("-2.0"),
         {"-1.0", "-2.0"}},
        {"XYZ comments above their frames; a repeated frame keeps its energy", fileTypeXyz,
         xyzFrame("uracil", "0.74") + xyzFrame("E -1.0", "0.75") + xyzFrame("energy: -2.0", "0.76") +
             xyzFrame("Energy = -2.5", "0.76"),
         {"-", "-1.0", "-2.0"}},
        {"XYZ frame that the end of the file cuts", fileTypeXyz, "2\nE -4.5\nH 0.0 0.0 0.0\nH 0.0 0.0 0.7", {"-4.5"}},
    };
    ScopedReadLimits limits;
    const long chunk = readLimits.pieceChunkLimit;
    for (const Case& c : cases) {
        for (long limit : {chunk, 97L}) {
            readLimits.pieceChunkLimit = limit;
            const std::string path = writeFixture(c.text, "run.out");
            GeometryIndex index;
            ASSERT_TRUE(buildGeometryIndex(path.c_str(), c.kind, &index)) << c.name;
            ASSERT_EQ(c.energies.size(), index.geometries.size()) << c.name;
            for (size_t i = 0; i < c.energies.size(); ++i) {
                const GeometryEntry& g = index.geometries[i];
                EXPECT_EQ(c.energies[i] != "-", g.hasEnergy) << c.name << " geometry " << i + 1 << " limit " << limit;
                if (g.hasEnergy) {
                    EXPECT_EQ(std::strtod(c.energies[i].c_str(), nullptr), g.energy) << c.name << " geometry " << i + 1;
                }
            }
        }
    }
}

// Every geometry of every real optimisation, against the table made from the files' own lines.
TEST(Energies, RealFilesGiveTheirPrintedEnergies) {
    std::ifstream table(std::string(ZARVEX_SOURCE_DIR) + "/tests/data/energies.txt");
    ASSERT_TRUE(table.good());
    const std::string& folder = realDataDir();
    std::string line;
    int files = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, field;
        fields >> name;
        std::vector<std::string> expected;
        while (fields >> field) expected.push_back(field);
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(std::ifstream(path).good()) << "no real output file " << path;
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), detectFileType(path.c_str()), &index)) << name;
        ASSERT_EQ(expected.size(), index.geometries.size()) << name;
        for (size_t i = 0; i < expected.size(); ++i) {
            const GeometryEntry& g = index.geometries[i];
            if (expected[i] == "-") {
                EXPECT_FALSE(g.hasEnergy) << name << " geometry " << i + 1;
                continue;
            }
            ASSERT_TRUE(g.hasEnergy) << name << " geometry " << i + 1;
            // the table keeps 12 decimals, more than any file prints
            EXPECT_NEAR(std::strtod(expected[i].c_str(), nullptr), g.energy, 1e-12 * std::fabs(g.energy) + 1e-12)
                << name << " geometry " << i + 1;
        }
        ++files;
    }
    EXPECT_GE(files, 20);
}

}  // namespace
