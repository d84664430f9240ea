rampjet_add_bench(settings_load_bench SOURCES settings_load_bench.cpp LIBS rampjet::game)
