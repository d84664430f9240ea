rampjet_add_bench(store_bench SOURCES store_bench.cpp LIBS rampjet_store)
