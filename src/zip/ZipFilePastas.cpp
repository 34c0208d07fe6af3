// TZIPFile: pastas (criação nível a nível, atributos, datas e segurança).
#include <algorithm>

#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "foundation/Seguranca.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/NomeNoDestino.h"
#include "zip/ZipFile.h"

namespace {

bool Existe(const WideString& caminho) {
    uint32_t atributos = 0;
    return plataforma::LeAtributos(CaminhoLongo(caminho), atributos) == 0;
}

}  // namespace

void TZIPFile::SetDirectoryAttributes(const WideString& folder, const WideString& base) {
    if (base.size() >= folder.size()) {
        return;
    }
    WideString stored = folder.substr(base.size());
    if (base.empty()) {
        TResultTratamentoUnidadeUNC r;
        stored = RetiraUnidadeOuUNC(stored, r);
    }
    TCentralDirectoryEntry* entry = nullptr;
    try {
        entry = FindCentralDirectoryEntry(stored);
    } catch (const EFind&) {
        return;
    }
    plataforma::DefineAtributos(CaminhoLongo(folder), entry->pExternalFileAttributes);
    plataforma::Arquivo pasta;
    if (plataforma::Arquivo::Abre(CaminhoLongo(folder), plataforma::Acesso::Escrita,
                                  plataforma::Compartilhamento::Escrita,
                                  plataforma::Criacao::SoExistente, pasta, true) == 0) {
        const plataforma::FileTime g =
            FileTimeDeDOS(entry->pLastModFileDate, entry->pLastModFileTime);
        pasta.DefineTempos(nullptr, nullptr, &g);
        if (entry->pArqNTFS) {
            const plataforma::FileTime c = entry->DataCriacaoNTFS(), a = entry->DataAcessoNTFS(),
                                       m = entry->DataModificacaoNTFS();
            pasta.DefineTempos(&c, &a, &m);
        }
        pasta.Fecha();
    }
    if (!entry->pACL.empty() && restauracao.restaurandoACL) {
        GravaSeguranca(RetiraMascaraFinal(folder, true), entry->pACL.data(),
                       static_cast<uint32_t>(entry->pACL.size()));
    }
}

bool TZIPFile::ContinuaComPasta(const WideString& pasta, const WideString& detalhe,
                                bool& simParaTodos) {
    if (pAoFalharPasta) {
        pAoFalharPasta(pasta, detalhe);
    }
    if (simParaTodos) {
        return true;
    }
    const TRespostaContinuar r =
        porta.PerguntaContinuar({kTituloAplicacao, pasta, MensagemContinuar(detalhe), true});
    return AplicaRespostaContinuar(r, simParaTodos);
}

// As pastas são tiradas do diretório central, sem trocar a listagem guardada (cujas
// entradas quem chamou ainda pode ter nas mãos).
std::vector<WideString> TZIPFile::NomesDasPastas(const WideString& pathDestino) const {
    std::vector<WideString> nomes;
    for (const auto& cd : centralDirectoryList) {
        if (cd.EhPasta()) {
            nomes.push_back(
                NomeDestinoZip(pPathCompleto, pathDestino, cd.pFileName, true, cd.pArquivoUNC));
        }
    }
    return nomes;
}

int64_t TZIPFile::ExtractDirectories(const WideString& pathDestino, bool& simParaTodos) {
    int64_t falhas = 0;
    for (const WideString& name : NomesDasPastas(pathDestino)) {
        try {
            VerificaNomeNoDestino(name, pathDestino);
            CriaPastasNoDestino(name, pathDestino, [&](const WideString& nivel) {
                SetDirectoryAttributes(nivel, pathDestino);
            });
        } catch (const EPathError& erro) {
            // Pasta fora do destino, nome inválido ou link no caminho: não é
            // criada; o usuário decide se segue.
            ++falhas;
            if (!ContinuaComPasta(pathDestino + name, erro.Message(), simParaTodos)) {
                throw;
            }
        } catch (const EFileNameTooLong& erro) {
            ++falhas;
            if (!ContinuaComPasta(erro.FileName(),
                                  W("restauração de pasta com nome muito extenso."),
                                  simParaTodos)) {
                throw;
            }
        }
    }
    return falhas;
}

void TZIPFile::RestoreDirectoriesAtribs(const WideString& pathDestino) {
    for (const WideString& name : NomesDasPastas(pathDestino)) {
        if (!NomeAceitoNoDestino(name, pathDestino)) {
            continue;  // nunca toca o que está fora do destino
        }
        // Datas e atributos nunca vão através de um link.
        if (Existe(pathDestino + name) && SemLinksNoDestino(name, pathDestino)) {
            SetDirectoryAttributes(pathDestino + name, pathDestino);
        }
    }
}
