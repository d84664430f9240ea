rampjet_add_bench(main_game_bench SOURCES main_game_bench.cpp alloc_counter.cpp LIBS rampjet_app_common rampjet::game)
target_compile_definitions(main_game_bench PRIVATE RAMPJET_BINARY_DIR="${PROJECT_BINARY_DIR}")
