#include "tape/format/EntradaDoDiretorio.h"

#include <algorithm>

#include "foundation/Log.h"
#include "tape/format/RegistroDeFita.h"

bool TBVDirEntry::IsDir() const {
    return !pFileName.empty() && pFileName.back() == u'\\';
}

bool TBVDirEntry::PathCompleto() const {
    return (pFileName.size() > 2 && pFileName.starts_with(u"\\\\")) ||
           (pFileName.size() >= 2 && pFileName[1] == u':');
}

namespace {

// A linha de diagnóstico não pode esconder o erro de versão.
void RegistraVersaoNova() {
    try {
        GravaLogDebug(u"TBVDirEntryReader.Load()", u"versionNumber > VERSION_NUMBER", u"KAP.log");
    } catch (const std::exception&) {
    }
}

}  // namespace

void TBVDirEntryReader::Load(TBlockReader& r) {
    CarregaRegistro(MensagemDeRegistroDanificado(u"BVDir"), [&] {
        versionNumber = r.ReadWord();
        if (versionNumber > VERSION_NUMBER) {
            RegistraVersaoNova();
            throw EBVNewerVersion();
        }
        pFileName = r.ReadWideString();
        pFileCreationTime = r.ReadFileTime();
        pFileLastAccessTime = r.ReadFileTime();
        pFileLastWriteTime = r.ReadFileTime();
        pFileAttr = r.ReadCardinal();
        pFileSize = r.ReadInt64();
        pCRC32 = r.ReadInteger();
        pTapeFileSize = r.ReadInt64();
        pTapeNumber = r.ReadWord();
        pBlockOffset = r.ReadInt64();
        // Tamanhos e deslocamentos negativos não existem numa fita do produto.
        if (pFileSize < 0 || pTapeFileSize < 0 || pBlockOffset < 0) {
            throw EBVRegistroInvalido();
        }
        LeSeguranca(r);
    });
}

// Lida em pedaços: a memória cresce com os bytes de fato lidos, nunca pelo tamanho declarado.
void TBVDirEntryReader::LeSeguranca(TBlockReader& r) {
    pACL.clear();
    pACLSize = 0;
    if (versionNumber < 2) {
        return;
    }
    pACLSize = r.ReadCardinal();
    if (pACLSize == 0) {
        return;
    }
    try {
        if (pACLSize > kMaximoACL) {
            throw EBVRegistroInvalido();
        }
        const auto pedaco = std::max<uint32_t>(r.BlockSize(), 4096);
        for (uint32_t lidos = 0; lidos < pACLSize;) {
            const uint32_t n = std::min(pedaco, pACLSize - lidos);
            pACL.resize(lidos + n);
            r.Read(pACL.data() + lidos, static_cast<int32_t>(n));
            lidos += n;
        }
    } catch (...) {
        FreeACL();
        throw;
    }
    FreeACL();
}

void TBVDirEntryReader::FreeACL() {
    pACL.clear();
    pACL.shrink_to_fit();
    pACLSize = 0;
}
