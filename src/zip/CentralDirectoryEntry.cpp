#include "zip/CentralDirectoryEntry.h"

#include <algorithm>
#include <string>

#include "foundation/Erros.h"
#include "zip/RegistrosRegras.h"

using namespace zip;

namespace {

void GravaU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Lê o próximo valor ZIP64 da área, conferindo que ele cabe nela.
uint64_t ProximoValor64(std::string_view area, size_t& pos, size_t largura) {
    Exige(pos + largura <= area.size(), "campo ZIP64 do extra", pos);
    auto* p = reinterpret_cast<const uint8_t*>(area.data() + pos);
    pos += largura;
    return largura == 8 ? LeU64(p) : LeU32(p);
}

// Bloco de segurança de tamanho declarado s: lido aos poucos, de modo que um
// tamanho hostil não aloque mais do que o arquivo de fato tem.
std::vector<uint8_t> LeBlocoDeSeguranca(TFonteZip& fonte, uint32_t s, const WideString& nome) {
    constexpr uint32_t kPasso = 64 * 1024;
    std::vector<uint8_t> bloco;
    while (bloco.size() < s) {
        uint32_t n = std::min<uint32_t>(kPasso, s - static_cast<uint32_t>(bloco.size()));
        size_t antes = bloco.size();
        bloco.resize(antes + n);
        LeCampo(fonte, bloco.data() + antes, n, nome);
    }
    return bloco;
}

}  // namespace

TCentralDirEntry64ExtraFieldNTFS TCentralDirEntry64ExtraFieldNTFS::Monta(
    plataforma::FileTime gravacao, plataforma::FileTime acesso, plataforma::FileTime criacao) {
    TCentralDirEntry64ExtraFieldNTFS campo;
    uint8_t* p = campo.bytes.data();
    p[0] = kTagNTFS;  // tag 0x000a
    p[2] = 32;        // tamanho dos dados
    p[8] = 1;         // tag de atributo
    p[10] = 24;       // tamanho do atributo
    GravaU64(p + 12, gravacao);
    GravaU64(p + 20, acesso);
    GravaU64(p + 28, criacao);
    return campo;
}

TCentralDirectoryEntry::TCentralDirectoryEntry(TDCLCompressionMode compressionMode, bool _arqNTFS,
                                               plataforma::FileTime ftLastWriteTime,
                                               plataforma::FileTime ftLastAccessTime,
                                               plataforma::FileTime ftCreationTime,
                                               bool _unicodeStr, uint16_t _compressionMethod)
    : pCompressionMode(compressionMode),
      pCompressionMethod(_compressionMethod),
      extraFieldNTFS(TCentralDirEntry64ExtraFieldNTFS::Monta(ftLastWriteTime, ftLastAccessTime,
                                                             ftCreationTime)),
      pArqNTFS(_arqNTFS),
      pUnicodeStr(_unicodeStr) {}

// Sem o campo NTFS montado: os tempos dele são zero até Load encontrar um.
TCentralDirectoryEntry::TCentralDirectoryEntry(bool _unicodeStr, uint16_t _compressionMethod)
    : pCompressionMethod(_compressionMethod), pUnicodeStr(_unicodeStr) {}

void TCentralDirectoryEntry::FreeACLBuffer() {
    pACL.clear();
    pACL.shrink_to_fit();
    pACLSize = 0;
}

bool TCentralDirectoryEntry::EhPasta() const {
    return EhNomeDePasta(pFileName);
}

void TCentralDirectoryEntry::Load(TFonteZip& fonte, const WideString& zipFileName, bool lerACL) {
    uint8_t r[kTamanhoCentral];
    LeRegistro(fonte, r, kTamanhoCentral, zipFileName);

    // A parte fixa é conferida antes de ler o nome: lixo não manda ler 64 KiB.
    const uint16_t feitaPor = LeU16(r + 4);
    const uint16_t flags = LeU16(r + 8);
    const uint16_t metodo = LeU16(r + 10);
    const uint16_t n = LeU16(r + 28);
    const uint16_t e = LeU16(r + 30);
    const uint16_t comentario = LeU16(r + 32);
    Exige(LeU32(r) == kAssinaturaCentral, "assinatura da entrada central", 0);
    Exige(feitaPor == kVersao45 || feitaPor == kVersao20 || feitaPor == kVersao10,
          "versão feita por", 4);
    Exige(LeU16(r + 6) == feitaPor, "versão necessária", 6);
    Exige(FlagsValidas(flags), "flags", 8);
    Exige(comentario <= 1, "tamanho do comentário", 32);
    Exige(LeU16(r + 36) == 0, "atributos internos", 36);

    pFileName = LeNomeRegistro(fonte, n, pUnicodeStr, zipFileName);
    Exige(MetodoValido(EhPasta(), metodo), "método", 10);

    pCompressionMethod = metodo;
    pLastModFileTime = LeU16(r + 12);
    pLastModFileDate = LeU16(r + 14);
    pCRC32 = static_cast<int32_t>(LeU32(r + 16));
    const uint32_t comprimido = LeU32(r + 20);
    const uint32_t original = LeU32(r + 24);
    const uint16_t disco = LeU16(r + 34);
    const uint32_t deslocamento = LeU32(r + 42);
    pCompressedSize = comprimido;
    pUncompressedSize = original;
    pDiskNumberStart = disco;
    pExternalFileAttributes = LeU32(r + 38);
    pRelativeOffsetOfLocalHeader = deslocamento;
    pTemSenha = flags == kFlagsComSenha;
    pCompressionMode = ModoDoMetodo(metodo);

    // Campos extras, distinguidos só pelo tamanho total: 36 é só o NTFS; outro
    // tamanho não nulo é ZIP64 primeiro e, acima de 36, o NTFS no fim.
    const TBytesDoCampo extra(fonte, e, zipFileName);
    pArqNTFS = e >= kTamanhoExtraNTFS;
    if (pArqNTFS) {
        std::copy_n(extra.Dados() + e - kTamanhoExtraNTFS, kTamanhoExtraNTFS,
                    extraFieldNTFS.bytes.begin());
    }
    if (e != 0 && e != kTamanhoExtraNTFS) {
        const std::string_view area =
            extra.Bytes().substr(0, e > kTamanhoExtraNTFS ? e - kTamanhoExtraNTFS : e);
        size_t pos = 4;  // cabeçalho do campo, ignorado
        if (original == kSaturado32) {
            pUncompressedSize = ComSinal(ProximoValor64(area, pos, 8), "tamanho original (ZIP64)");
        }
        if (comprimido == kSaturado32) {
            pCompressedSize = ComSinal(ProximoValor64(area, pos, 8), "tamanho compactado (ZIP64)");
        }
        if (deslocamento == kSaturado32) {
            pRelativeOffsetOfLocalHeader =
                ComSinal(ProximoValor64(area, pos, 8), "posição do cabeçalho local (ZIP64)");
        }
        if (disco == kSaturado16) {
            pDiskNumberStart = static_cast<uint32_t>(ProximoValor64(area, pos, 4));
        }
    }

    pArquivoUNC = false;
    if (comentario == 1) {
        uint8_t b = 0;
        LeCampo(fonte, &b, 1, zipFileName);
        pArquivoUNC = (b & 1) != 0;
    }

    if (lerACL) {
        uint8_t t[4];
        LeCampo(fonte, t, 4, zipFileName);
        const uint32_t s = LeU32(t);
        if (s != 0) {
            FreeACLBuffer();
            pACL = LeBlocoDeSeguranca(fonte, s, zipFileName);
            pACLSize = s;
        }
    }
}
