// Packet reading and writing: every received MQTT message is parsed on the user-interface
// thread, and the sale screen sends a display packet per item.

#include "messaging/TXmlPacket.h"

#include <benchmark/benchmark.h>

namespace {

vesk::TXmlPacket DisplayPacket() {
    return vesk::TXmlPacket(
        "vesk/demo", "VESKPOS-1C2B7D44-0F7E-4B8A-9A51-3D2E5C6F7A80", "Display",
        vesk::TCommand::SHOW_MESSAGE,
        std::vector<std::string>{"LINE1=Kava z mlekom, velika", "LINE2=2,40 EUR"});
}

void PacketToString(benchmark::State& state) {
    const auto packet = DisplayPacket();
    for (auto _ : state)
        benchmark::DoNotOptimize(packet.ToString());
}
BENCHMARK(PacketToString);

void PacketParse(benchmark::State& state) {
    const std::string xml = DisplayPacket().ToString();
    for (auto _ : state)
        benchmark::DoNotOptimize(vesk::TXmlPacket::Parse(xml));
}
BENCHMARK(PacketParse);

} // namespace
