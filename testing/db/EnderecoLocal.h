#pragma once
// The address of a port on 127.0.0.1, for the tests' relays.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

inline sockaddr_in EnderecoLocal(int porta) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(porta));
  return a;
}
