# The fuzz targets: fuzz/<name>_fuzz.cpp, seeded from fuzz/corpus/<name>/.
set(DOVREL_FUZZ_TARGETS ctlvalcompo unitconv pelectro buffers)
