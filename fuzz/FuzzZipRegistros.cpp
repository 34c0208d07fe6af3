// Entrada do diretório central e cabeçalho local, com nomes e campos extras
// (ZIP64, NTFS, bloco de segurança), lidos de uma fonte que entrega pedaços.
// Primeiro byte: bit 0 nomes UTF-16, bit 1 lê o bloco de segurança, bit 2 membro
// ZIP64, bits 3-5 tamanho dos pedaços (0: sem limite).
#include "ApoioFuzz.h"
#include "foundation/Erros.h"
#include "zip/CentralDirectoryEntry.h"
#include "zip/LocalFileHeader.h"
#include "zip/RegistrosLeitura.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    fuzz::Leitor leitor(dados, n);
    const uint8_t opcoes = leitor.Byte();
    const bool unicode = opcoes & 1;
    const bool lerACL = opcoes & 2;
    const bool zip64 = opcoes & 4;
    const uint32_t pedaco = (opcoes >> 3) & 7;
    const auto bytes = leitor.Resto();
    {
        TFonteMemoria fonte(bytes, pedaco);
        TCentralDirectoryEntry entrada(unicode, 10);
        try {
            // Várias entradas seguidas, como no diretório central.
            for (int i = 0; i < 64; ++i) {
                entrada.Load(fonte, u"fuzz.zip", lerACL);
                if (entrada.pACL.size() != entrada.pACLSize && lerACL) {
                    std::abort();
                }
                (void)entrada.EhPasta();
            }
        } catch (const WideException&) {
        }
    }
    {
        TFonteMemoria fonte(bytes, pedaco);
        TLocalFileHeader local(zip64, unicode, 10, _Normal);
        try {
            local.Load(fonte, u"fuzz.zip");
        } catch (const WideException&) {
        }
    }
    return 0;
}
