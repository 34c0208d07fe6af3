#include "foundation/ArquivosUtil.h"

#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/CodigosErro.h"

using plataforma::Acesso;
using plataforma::Arquivo;
using plataforma::Compartilhamento;
using plataforma::Criacao;

namespace {

bool EhExcecao(const WideString& pasta, const std::vector<WideString>& excecoes) {
    const WideString chave = texto::Maiusculas(IncluiBarraFinal(pasta, false));
    for (const auto& e : excecoes) {
        if (texto::Maiusculas(e) == chave) {
            return true;
        }
    }
    return false;
}

void EsvaziaPasta(const WideString& pasta, const std::vector<WideString>& excecoes) {
    if (EhExcecao(pasta, excecoes)) {
        return;
    }
    const WideString comBarra = IncluiBarraFinal(pasta, false);
    plataforma::Busca busca;
    plataforma::DadosDeBusca item;
    if (busca.Inicia(CaminhoLongo(comBarra + u"*.*"), item) != plataforma::erro::kSucesso) {
        return;
    }
    do {
        if (item.nome == u"." || item.nome == u"..") {
            continue;
        }
        const WideString caminho = comBarra + item.nome;
        const bool pasta = (item.atributos & plataforma::atributo::kPasta) != 0;
        const bool link = (item.atributos & plataforma::atributo::kReparse) != 0;
        if (pasta && link) {
            if (!EhExcecao(caminho, excecoes)) {
                plataforma::RemovePastaDoSistema(CaminhoLongo(caminho));  // só o link
            }
        } else if (pasta) {
            ApagaPasta(caminho, excecoes);
        } else {
            ApagaArquivo(caminho);
        }
    } while (busca.Proximo(item) == plataforma::erro::kSucesso);
}

}  // namespace

Arquivo OpenFile2(const WideString& fileName) {
    Arquivo f;
    uint32_t r = Arquivo::Abre(CaminhoLongo(fileName), Acesso::Leitura, Compartilhamento::Leitura,
                               Criacao::SoExistente, f);
    if (r != plataforma::erro::kSucesso) {
        if (modoDebug) {
            try {
                GravaLogDebug(u"OpenFile2",
                              W("Erro: ") + plataforma::TextoDoSistema(r) +
                                  W(" ao abrir o arquivo \"") + fileName + u"\"",
                              u"FileReaderThread.log");
            } catch (const EFile&) {
                // o diagnóstico não troca o erro que importa
            }
        }
        throw EFileOpen(fileName);
    }
    return f;
}

Arquivo CriaArquivo(const WideString& fileName) {
    Arquivo f;
    if (Arquivo::Abre(CaminhoLongo(fileName), Acesso::LeituraEscrita, Compartilhamento::Nenhum,
                      Criacao::CriaSempre, f) != plataforma::erro::kSucesso) {
        throw EFileCreate(fileName);
    }
    return f;
}

TArquivoACL CriaArquivoACL(const WideString& fileName) {
    Arquivo f;
    if (Arquivo::Abre(CaminhoLongo(fileName), Acesso::Escrita, Compartilhamento::Nenhum,
                      Criacao::CriaSempre, f, true) != plataforma::erro::kSucesso) {
        throw EFileCreate(fileName);
    }
    return TArquivoACL{std::move(f), plataforma::ContextoBackupWrite()};
}

bool ApagaArquivo(const WideString& fileName) {
    const WideString longo = CaminhoLongo(fileName);
    if (plataforma::DefineAtributos(longo, plataforma::atributo::kArquivo) !=
        plataforma::erro::kSucesso) {
        return false;
    }
    return plataforma::ApagaArquivoDoSistema(longo) == plataforma::erro::kSucesso;
}

uint64_t TamanhoArquivo(const WideString& fileName, const WideString& alternativeName) {
    plataforma::Busca busca;
    plataforma::DadosDeBusca dados;
    const WideString& nome = alternativeName.empty() ? fileName : alternativeName;
    if (busca.Inicia(CaminhoLongo(nome), dados) != plataforma::erro::kSucesso) {
        return 0;
    }
    return dados.tamanho;
}

void ApagaPasta(const WideString& folder, const std::vector<WideString>& exceptions) {
    uint32_t atributos = 0;
    if (plataforma::LeAtributos(CaminhoLongo(folder), atributos) != plataforma::erro::kSucesso ||
        !(atributos & plataforma::atributo::kPasta) ||
        (atributos & plataforma::atributo::kReparse)) {
        return;
    }
    EsvaziaPasta(folder, exceptions);
    plataforma::RemovePastaDoSistema(CaminhoLongo(folder));
}
