#include "nucleo/NomeNoDestino.h"

#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/TemporariosDaRestauracao.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"

namespace {

// Um componente "." ou "..", entre barras (de qualquer tipo) ou nas pontas.
bool ComponentePerigoso(const WideString& nome) {
    size_t inicio = 0;
    for (size_t i = 0; i <= nome.size(); ++i) {
        if (i == nome.size() || nome[i] == u'\\' || nome[i] == u'/') {
            const WideStringView c(nome.data() + inicio, i - inicio);
            if (c == u"." || c == u"..") {
                return true;
            }
            inicio = i + 1;
        }
    }
    return false;
}

bool CaractereInvalido(char16_t c) {
    return (c >= 1 && c <= 31) || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' ||
           c == u'*' || c == 0;
}

// Onde a parte do nome que o backup dá começa: depois de "C:" ou do
// "\\servidor\pasta" de um nome completo (destino = local gravado).
size_t InicioDosNomes(const WideString& nome, bool comPastaDeDestino) {
    if (comPastaDeDestino) {
        return 0;
    }
    if (nome.size() >= 2 && nome[1] == u':') {
        return 2;
    }
    return RaizDoCaminho(nome).size();
}

[[noreturn]] void NomeInvalido(const WideString& nome) {
    throw EPathError(u"o nome \"" + nome + u"\": " +
                     TextoErroWindows(plataforma::erro::kNomeInvalido));
}

bool EhLink(const WideString& caminho) {
    uint32_t atributos = 0;
    return plataforma::LeAtributos(CaminhoLongo(caminho), atributos) ==
               plataforma::erro::kSucesso &&
           (atributos & plataforma::atributo::kReparse) != 0;
}

[[noreturn]] void PassaPorLink(const WideString& caminho) {
    throw EPathError(u"o caminho \"" + caminho +
                     W("\" passa por um link simbólico; nada é gravado através dele."));
}

// Onde os níveis conferidos começam: depois da pasta de destino (ou da raiz).
size_t InicioDosNiveis(const WideString& completo, const WideString& pathDestino) {
    return pathDestino.empty() ? RaizDoCaminho(completo).size() : pathDestino.size();
}

}  // namespace

void VerificaNomeNoDestino(const WideString& nome, const WideString& pathDestino) {
    const bool comDestino = !pathDestino.empty();
    bool seguro = !ComponentePerigoso(nome);
    if (seguro && comDestino) {
        // Relativo à pasta de destino: sem raiz, sem unidade e sem fluxo (":").
        seguro = !nome.empty() && nome[0] != u'\\' && nome[0] != u'/' &&
                 nome.find(u':') == WideString::npos;
    }
    if (!seguro) {
        throw EPathError(u"o nome \"" + nome + W("\" sairia da pasta de destino."));
    }
    for (size_t i = InicioDosNomes(nome, comDestino); i < nome.size(); ++i) {
        if (CaractereInvalido(nome[i]) || nome[i] == u':') {
            NomeInvalido(nome);
        }
    }
}

bool CriaPastasNoDestino(const WideString& relPasta, const WideString& pathDestino,
                         const std::function<void(const WideString& pasta)>& aoNivel) {
    const WideString completo = pathDestino + relPasta;
    const size_t raiz = RaizDoCaminho(completo).size();
    // Os níveis da própria pasta de destino são criados quando faltam, sem
    // conferência: foi o usuário quem a escolheu.
    const size_t conferidos = InicioDosNiveis(completo, pathDestino);
    bool criada = false;
    for (size_t barra = completo.find(u'\\', raiz); barra != WideString::npos;
         barra = completo.find(u'\\', barra + 1)) {
        const WideString nivel = completo.substr(0, barra + 1);
        if (nivel.size() <= raiz) {
            continue;
        }
        const uint32_t r = plataforma::CriaPastaDoSistema(CaminhoLongo(nivel));
        criada = r == plataforma::erro::kSucesso;
        if (r == plataforma::erro::kJaExiste) {
            if (nivel.size() > conferidos && EhLink(nivel)) {
                PassaPorLink(nivel);
            }
        } else if (r != plataforma::erro::kSucesso) {
            GeraExcecaoArquivo(r, nivel);
        }
        if (aoNivel) {
            aoNivel(nivel);
        }
    }
    return criada;
}

void TPastasDoDestino::Prepara(const WideString& relPasta, const WideString& pathDestino) {
    WideString completo = pathDestino + relPasta;
    if (pConferidas.count(completo) != 0) {
        return;
    }
    // Uma pasta criada agora não tem o que limpar.
    if (!CriaPastasNoDestino(relPasta, pathDestino) && !completo.empty() &&
        completo.back() == u'\\') {
        ApagaTemporariosAbandonados(completo);
    }
    if (pConferidas.size() >= kMaximoDePastas) {
        pConferidas.clear();
    }
    pConferidas.insert(std::move(completo));
}

bool SemLinksNoDestino(const WideString& relNome, const WideString& pathDestino) {
    const WideString completo = pathDestino + relNome;
    size_t inicio = InicioDosNiveis(completo, pathDestino);
    for (;;) {
        const size_t barra = completo.find(u'\\', inicio);
        const size_t fim = barra == WideString::npos ? completo.size() : barra;
        if (fim > inicio && EhLink(completo.substr(0, fim))) {
            return false;
        }
        if (barra == WideString::npos) {
            return true;
        }
        inicio = barra + 1;
    }
}
