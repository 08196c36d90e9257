# Tests the sanitizer run leaves to the plain build's run (label release-only):
# each runs none of the program's code, or only at a size that the sanitizers
# would take many times longer over, while smaller cases named beside it run
# the same code there. CTest includes this file after the discovered tests.
set(releaseOnlyTests
#   test                                                        what the sanitizer run still has of it
    Configure.TestLibrariesAreOptional                          # CMake alone, no code of the program
    Configure.TestCommandRequiresTestLibraries                  # CMake alone
    Configure.MissingHeaderNamesItsPackage                      # CMake alone
    MimeTypes.NamesDoNotDecide                                  # xdg-mime and GIO alone
    MimeTypes.RealOutputsByContent                              # xdg-mime and GIO; its detection of every real
                                                                # file: Programs.EveryRealFileIsDetectedAsItsOwnProgram
    StartUp.AMillionAtomsShowWholeAndMoreAreCutWithTheWarning   # BigMolecule.TwentyThousandAtomsShowWholeWithoutAWarning,
                                                                # ReadCoordinates.BlockBeyondTheTableKeepsItsFirstRowsAndCountsTheRest
    BuildGeometryIndex.MemoryRunningOutKeepsTheGeometriesListedSoFar  # a limit of address space, which the sanitizers'
                                                                # shadow memory cannot live under; the caption of a cut
                                                                # list: Geometries.AListCutWhereMemoryRanOutSaysHowFarItGot
)
foreach(test IN LISTS releaseOnlyTests)
    set_tests_properties(${test} PROPERTIES LABELS "unit;release-only")
endforeach()
