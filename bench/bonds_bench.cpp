// Bond finding for 100,000 atoms by the cell grid, beside the pairwise loop on
// 5,000 atoms timed in the same run and scaled by the number of pairs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "model/molecule.h"

namespace {

constexpr int gridAtoms = 100000;
constexpr int pairwiseAtoms = 5000;
constexpr double spacing = 1.5;  // Å between lattice neighbours: bonded along the axes

// A cube of atoms on a lattice, slightly shaken: carbon, nitrogen, oxygen and
// hydrogen in turn, a sulfur now and then, which bonds by its radius.
void buildLattice(int atoms) {
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    const int elements[4] = {6, 7, 8, 1};
    molecule = Molecule{};
    setAtomCount(atoms);
    unsigned seed = 12345;
    auto shake = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return 0.1 * (static_cast<double>(seed >> 16 & 0x7fff) / 32767.0 - 0.5);
    };
    for (int n = 0; n < atoms; ++n) {
        const int element = n % 97 == 0 ? 16 : elements[n % 4];
        molecule.atoms[n] = {element, spacing * (n % side) + shake(), spacing * (n / side % side) + shake(),
                             spacing * (n / side / side) + shake()};
    }
    clampAtomicNumbers();
    centreMolecule();
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void gridAgainstPairwise(benchmark::State& state) {
    double gridTime = 0.0, pairwiseTime = 0.0;  // seconds
    int gridBonds = 0, pairwiseBonds = 0;
    bool cut = false;
    for (auto _ : state) {
        buildLattice(pairwiseAtoms);
        auto start = std::chrono::steady_clock::now();
        findBondsPairwise();
        pairwiseTime += seconds(start);
        pairwiseBonds = molecule.bondCount;
        buildLattice(gridAtoms);
        start = std::chrono::steady_clock::now();
        findBonds();
        const double t = seconds(start);
        gridTime += t;
        state.SetIterationTime(t);
        gridBonds = molecule.bondCount;
        cut = cut || bondSearchCut;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double pairs = static_cast<double>(gridAtoms) * (gridAtoms - 1) / (static_cast<double>(pairwiseAtoms) * (pairwiseAtoms - 1));
    state.counters["grid_ms"] = 1e3 * gridTime / iterations;
    state.counters["pairwise5k_ms"] = 1e3 * pairwiseTime / iterations;
    state.counters["pairwise_scaled_ms"] = 1e3 * pairs * pairwiseTime / iterations;
    state.counters["speedup"] = pairs * pairwiseTime / gridTime;
    state.counters["grid_bonds"] = gridBonds;
    state.counters["pairwise_bonds"] = pairwiseBonds;
    if (cut) state.SkipWithError("the grid search stopped at its bound");
}

}  // namespace

BENCHMARK(gridAgainstPairwise)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
