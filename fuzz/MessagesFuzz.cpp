// Texts that arrive as MQTT payloads: the message record and the client description in
// their pipe forms, the dataset transport text, the JSON helpers and Base64.

#include "fuzz/FuzzSupport.h"
#include "service/messages/Base64.h"
#include "service/messages/ConversionError.h"
#include "service/messages/ProtMsg.h"
#include "service/messages/ZOLFDTransport.h"
#include "service/messages/ZOLJSon.h"

using namespace vardeck;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzzing::bytesOf(data, size));

    // What a message's text form gives back reads as the same message.
    TProtMsg message;
    message.FromText(text);
    TProtMsg again;
    again.FromText(message.ToText());
    FUZZ_CHECK(again == message);

    TProClienteDescricao description;
    description.FromText(text);
    description.FromText(description.ToText());

    // A transport text that reads writes a text that reads again, to the same table.
    TransportTable table;
    try {
        TZOLFDTransport::ConvertFromString(table, text);
    } catch (const ConversionError&) {
        table = TransportTable();
    }
    const QString written = TZOLFDTransport::ConvertToString(table);
    TransportTable copy;
    TZOLFDTransport::ConvertFromString(copy, written);
    FUZZ_CHECK(TZOLFDTransport::ConvertToString(copy) == written);

    try {
        TZOLJSon::StringToJSonObject(text);
    } catch (const ConversionError&) {
    }
    try {
        TZOLJSon::StringToJSonArray(text);
    } catch (const ConversionError&) {
    }
    try {
        DecodificarBase64(text);
    } catch (const ConversionError&) {
    }
    FUZZ_CHECK(DecodificarBase64(CodificarBase64(text)) == text);
    return 0;
}
