#include "nucleo/NomeNoDestino.h"

#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/TemporariosDaRestauracao.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"

namespace {

// Algum componente (entre barras de qualquer tipo, ou nas pontas) satisfaz o teste.
template <class Teste>
bool AlgumComponente(WideStringView nome, Teste teste) {
    size_t inicio = 0;
    for (size_t i = 0; i <= nome.size(); ++i) {
        if (i == nome.size() || nome[i] == u'\\' || nome[i] == u'/') {
            if (teste(nome.substr(inicio, i - inicio))) {
                return true;
            }
            inicio = i + 1;
        }
    }
    return false;
}

// Um componente "." ou "..".
bool ComponentePerigoso(const WideString& nome) {
    return AlgumComponente(nome, [](WideStringView c) { return c == u"." || c == u".."; });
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

// Os nomes de dispositivo e os que terminam em ponto ou branco só são recusados no
// Windows: lá o arquivo criado pelo prefixo "\\?\" não seria aberto nem apagado
// pelos outros programas (ou "a." e "a" seriam o mesmo arquivo); no Linux são
// nomes comuns e são restaurados.
#ifdef _WIN32
constexpr bool kRecusaNomesProibidosNoWindows = true;
#else
constexpr bool kRecusaNomesProibidosNoWindows = false;
#endif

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
    throw EPathError(MensagemPassaPorLink(caminho));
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
    const size_t inicioDosNomes = InicioDosNomes(nome, comDestino);
    for (size_t i = inicioDosNomes; i < nome.size(); ++i) {
        if (CaractereInvalido(nome[i]) || nome[i] == u':') {
            NomeInvalido(nome);
        }
    }
    if (kRecusaNomesProibidosNoWindows &&
        AlgumComponente(WideStringView(nome).substr(inicioDosNomes), NomeProibidoNoWindows)) {
        NomeInvalido(nome);
    }
    // No local original, a unidade ou o compartilhamento gravado tem de levar ao
    // disco (no POSIX, só pelo mapa de [UNIDADES]): senão a pasta do nome não existe.
    if (!comDestino && !plataforma::RaizMapeada(nome, plataforma::OrigemDoCaminho::Backup)) {
        throw EFileExists(ParteDePasta(nome));
    }
}

bool NomeAceitoNoDestino(const WideString& nome, const WideString& pathDestino) {
    try {
        VerificaNomeNoDestino(nome, pathDestino);
        return true;
    } catch (const EPathError&) {
        return false;
    } catch (const EFileExists&) {
        return false;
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
