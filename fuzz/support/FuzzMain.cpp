// Nothing of its own: libFuzzer (-fsanitize=fuzzer) gives main, and the entry library
// gives LLVMFuzzerTestOneInput. An executable needs one source file.
