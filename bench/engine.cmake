rampjet_add_bench(engine_bench SOURCES engine_bench.cpp alloc_counter.cpp LIBS rampjet_engine)
