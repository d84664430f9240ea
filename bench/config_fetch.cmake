rampjet_add_bench(config_fetch_bench SOURCES config_fetch_bench.cpp
  LIBS rampjet::game rampjet_config_server_core PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
