# The fuzz targets, their seeds and their longest inputs: sourced by
# tools/test-fuzz.sh and tools/fuzz-long.sh from the top of the source tree.

fuzzTargets="fuzz_startup fuzz_detect fuzz_yrma fuzz_gaussian fuzz_gamess fuzz_priroda fuzz_orca fuzz_nwchem
fuzz_qchem fuzz_psi4 fuzz_molpro fuzz_xyz fuzz_vib_gaussian fuzz_vib_gamess fuzz_vib_orca fuzz_vib_nwchem
fuzz_vib_qchem fuzz_vib_psi4 fuzz_vib_molpro fuzz_draw"

# Every example and fixture seeds detection, the readers and start-up.
fixtureDirs=""
for d in examples tests/data tests/*/data; do
    [ -d "$d" ] && fixtureDirs="$fixtureDirs $d"
done

committedCorpusOf() {  # the committed corpus folder of a target
    echo "fuzz/corpus/${1#fuzz_}"
}

seedsOf() {  # the read-only seed folders of a target: its committed corpus, where it has one, and the fixtures
    committed=$(committedCorpusOf "$1")
    [ -d "$committed" ] || committed=""
    if [ "$1" = fuzz_draw ]; then echo "$committed"; else echo "$committed$fixtureDirs"; fi
}

maxLengthOf() {  # bytes of the longest input a target is given
    case $1 in
    fuzz_draw) echo 2048 ;;
    fuzz_startup) echo 65536 ;;  # a block past the atom table's capacity, in plain text
    *) echo 8192 ;;
    esac
}
