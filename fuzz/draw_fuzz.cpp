// Fuzz target: any molecule, window size and turn, prepared and drawn once.
//
// Every style lookup, the sphere and every bond path meet odd values here.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz/fuzz_support.h"
#include "model/molecule.h"
#include "view/handlers.h"
#include "view/orientation.h"

// Values a file can hand the model besides ordinary lengths.
static const double oddCoordinates[] = {
    0.0, -0.0, 1.8, -1.8, 1.0e-310, 1.0e308, -1.0e308,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), 3.4e38, 1.0e6,
};
constexpr int oddCoordinateCount = sizeof oddCoordinates / sizeof oddCoordinates[0];

static double coordinate(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
        return oddCoordinates[in.ConsumeIntegralInRange<int>(0, oddCoordinateCount - 1)];
    // A grid of 0.05 Å over ±80 Å: near neighbours bond, and coincident atoms occur.
    return in.ConsumeIntegralInRange<int>(-1600, 1600) * 0.05;
}

static int atomicNumber(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: return in.ConsumeIntegral<int>();
        case 1: return in.ConsumeIntegralInRange<int>(-2, 120);
        default: return in.ConsumeIntegralInRange<int>(0, 20);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    resetMolecule();
    for (int i = 0; i < 16; ++i) orientationMatrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    const int width = in.ConsumeIntegralInRange<int>(-2, 4000);
    const int height = in.ConsumeIntegralInRange<int>(-2, 4000);
    const int turns = in.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < turns; ++i) onSpecialKey(in.ConsumeIntegralInRange<int>(100, 103), 0, 0);
    const int count = in.ConsumeIntegralInRange<int>(0, maxAtoms);
    while (molecule.atomCount < count && in.remaining_bytes() > 0) {
        Atom& a = molecule.atoms[molecule.atomCount++];
        a.atomicNumber = atomicNumber(in);
        a.x = coordinate(in);
        a.y = coordinate(in);
        a.z = coordinate(in);
    }
    prepareMolecule();
    computeViewExtent();
    checkPreparedMolecule();
    drawAndCheckFrame(width, height);
    return 0;
}
