// Pastas do volume: criação com atributos, atributos das existentes e segurança.
#include "foundation/Seguranca.h"
#include "interacao/Interacao.h"
#include "interacao/Perguntas.h"
#include "nucleo/NomeNoDestino.h"
#include "platform/Arquivos.h"
#include "tape/format/KAPTapeReader.h"

namespace {
bool PastaExiste(const WideString& pasta) {
    uint32_t atributos = 0;
    return plataforma::LeAtributos(CaminhoLongo(pasta), atributos) == 0 &&
           (atributos & plataforma::atributo::kPasta) != 0;
}

}  // namespace

bool TKAPTapeReader::ContinuaComPasta(const WideString& pasta, const WideString& detalhe,
                                      bool& simParaTodos) {
    if (pAoFalharPasta) {
        pAoFalharPasta(pasta, detalhe);
    }
    if (simParaTodos) {
        return true;
    }
    const TRespostaContinuar r =
        pPorta.PerguntaContinuar({kTituloAplicacao, pasta, MensagemContinuar(detalhe), true});
    return AplicaRespostaContinuar(r, simParaTodos);
}

std::vector<const TBVDirEntryReader*> TKAPTapeReader::Pastas() const {
    std::vector<const TBVDirEntryReader*> pastas;
    for (const auto& e : extractingBVDir->pEntries) {
        if (e->IsDir()) {
            pastas.push_back(e.get());
        }
    }
    return pastas;
}

void TKAPTapeReader::SetDirectoryAttributes(const WideString& folder,
                                            const WideString& destinationPath,
                                            TResultTratamentoUnidadeUNC tuu) {
    if (destinationPath.size() >= folder.size()) {
        return;
    }
    const WideString nome = RepoeUnidadeOuUNC(folder.substr(destinationPath.size()), tuu);
    try {
        const TBVDirEntryReader& e = FindBVDirEntry(nome);
        plataforma::DefineAtributos(CaminhoLongo(folder), e.pFileAttr);
    } catch (const EFind&) {
        // pasta intermediária sem entrada própria
    }
}

int64_t TKAPTapeReader::RestoreDirectories(const WideString& pathDestino, bool& simParaTodos) {
    int64_t falhas = 0;
    for (const TBVDirEntryReader* e : Pastas()) {
        TResultTratamentoUnidadeUNC tuu = tuuNadaFeito;
        const WideString relName =
            NomeDestinoFita(extractingBVDir->PathCompleto(), pathDestino, e->pFileName, true, tuu);
        try {
            VerificaNomeNoDestino(relName, pathDestino);
            CriaPastasNoDestino(relName, pathDestino, [&](const WideString& nivel) {
                SetDirectoryAttributes(nivel, pathDestino, tuu);
            });
        } catch (const EFileNameTooLong& ex) {
            ++falhas;
            if (!ContinuaComPasta(ex.FileName(), W("restauração de pasta com nome muito extenso."),
                                  simParaTodos)) {
                throw;
            }
        } catch (const EPathError& ex) {
            ++falhas;
            if (!ContinuaComPasta(e->pFileName, ex.pMsg, simParaTodos)) {
                throw;
            }
        }
    }
    RestoreDirectoriesACL(pathDestino, false);
    return falhas;
}

void TKAPTapeReader::RestoreDirectoriesAtribs(const WideString& pathDestino) {
    for (const TBVDirEntryReader* e : Pastas()) {
        TResultTratamentoUnidadeUNC tuu = tuuNadaFeito;
        const WideString relName =
            NomeDestinoFita(extractingBVDir->PathCompleto(), pathDestino, e->pFileName, true, tuu);
        // Nunca fora do destino nem através de um link.
        if (!NomeAceitoNoDestino(relName, pathDestino)) {
            continue;
        }
        if (PastaExiste(pathDestino + relName) && SemLinksNoDestino(relName, pathDestino)) {
            SetDirectoryAttributes(pathDestino + relName, pathDestino, tuu);
        }
    }
    RestoreDirectoriesACL(pathDestino, true);
}

void TKAPTapeReader::RestoreDirectoriesACL(const WideString& pathDestino, bool onlyExisting) {
    TBVDirReader& dir = *extractingBVDir;
    if (BVHeaderEntry(extractingBVDirIndex).pStatus == _BVParticionado &&
        pCurrentTapeNumber != dir.pbvTapeNumber) {
        AskForTape(extractingBVDirIndex, static_cast<uint16_t>(dir.pbvTapeNumber));
        pCurrentTapeNumber = static_cast<uint16_t>(dir.pbvTapeNumber);
    }
    Posiciona(dir.pbvDirTapePosition);
    pCurrentOperation = _ReadingBVDir;
    auto leitor = NovoLeitorDeBlocos();
    dir.PosicionaEntries(*leitor);
    for (uint32_t i = 0; i < dir.pEntryCount; ++i) {
        TBVDirEntryReaderLoadACL e;
        e.Load(*leitor);
        if (!e.IsDir()) {
            continue;
        }
        TResultTratamentoUnidadeUNC tuu = tuuNadaFeito;
        const WideString relName =
            NomeDestinoFita(dir.PathCompleto(), pathDestino, e.pFileName, true, tuu);
        if (!NomeAceitoNoDestino(relName, pathDestino)) {
            continue;  // nunca sai da pasta de destino
        }
        const WideString pasta = pathDestino + relName;
        if ((onlyExisting && !PastaExiste(pasta)) || !SemLinksNoDestino(relName, pathDestino)) {
            continue;
        }
        if (e.pACLSize > 0 && pFazerBackupACL) {
            GravaSeguranca(pasta.substr(0, pasta.size() - 1), e.pACL.data(), e.pACLSize);
        }
    }
    currentPos = pKAPTape->GetCurrentPos();
}
