#include "cli/Saida.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/Json.h"
#include "cli/Sistema.h"
#include "platform/Caminhos.h"

namespace {

bool EhControle(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void Escapa(char16_t c, std::string& r) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
    r += buf;
}

// Texto para o terminal, no fim de r: cada controle vira \xNN.
void AcrescentaParaTerminal(std::string& r, WideStringView texto) {
    size_t inicio = 0;  // começo do trecho sem controles ainda não convertido
    for (size_t i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i];
        if (!EhControle(c)) {
            continue;
        }
        texto::AcrescentaUtf8(r, texto.substr(inicio, i - inicio));
        Escapa(c, r);
        inicio = i + 1;
    }
    texto::AcrescentaUtf8(r, texto.substr(inicio));
}

bool EhLetra(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool EhLetraOuDigito(char16_t c) {
    return EhLetra(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// Onde começa um caminho do programa em texto[i] (e quantos caracteres o prefixo
// tem antes dos nomes), ou 0.
size_t InicioDeCaminho(const WideString& t, size_t i) {
    if (i > 0 && EhLetraOuDigito(t[i - 1])) {
        return 0;
    }
    auto unidade = [&](size_t p) {
        return p + 2 < t.size() && EhLetra(t[p]) && t[p + 1] == u':' && t[p + 2] == u'\\';
    };
    if (unidade(i)) {
        return 3;
    }
    if (t.compare(i, 4, u"\\\\?\\") == 0) {
        if (t.compare(i + 4, 4, u"UNC\\") == 0) {
            return 8;
        }
        return unidade(i + 4) ? 7 : 0;
    }
    if (t.compare(i, 2, u"\\\\") == 0 && i + 2 < t.size() && t[i + 2] != u'\\' &&
        !EhControle(t[i + 2]) && t[i + 2] != u' ') {
        return 2;
    }
    return 0;
}

// Caracteres que um nome Windows não tem: terminam o caminho no texto.
bool TerminaCaminho(char16_t c) {
    switch (c) {
        case u'"':
        case u':':
        case u'*':
        case u'?':
        case u'<':
        case u'>':
        case u'|':
            return true;
        default:
            return EhControle(c);
    }
}

}  // namespace

std::string ParaTerminal(const WideString& texto) {
    std::string r;
    AcrescentaParaTerminal(r, texto);
    return r;
}

std::string NomeParaTerminal(const WideString& nome) {
    return ParaTerminal(nome);
}

void AcrescentaNomeParaTerminal(std::string& destino, WideStringView nome) {
    AcrescentaParaTerminal(destino, nome);
}

WideString TextoDoProgramaNumaLinha(const WideString& texto) {
    WideString r;
    r.reserve(texto.size());
    for (char16_t c : texto) {
        const bool quebra = c == u'\r' || c == u'\n';
        if (!quebra) {
            r.push_back(c);
        } else if (!r.empty() && r.back() != u' ') {
            r.push_back(u' ');
        }
    }
    return r;
}

std::string FimDoTexto(const std::string& utf8, size_t maximo) {
    auto inicioDeCaractere = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    size_t caracteres = 0;
    for (char c : utf8) {
        caracteres += inicioDeCaractere(c);
    }
    if (caracteres <= maximo || maximo < 3) {
        return utf8;
    }
    // Fica com os últimos maximo - 3 caracteres.
    size_t pular = caracteres - (maximo - 3);
    size_t i = 0;
    for (; i < utf8.size(); ++i) {
        if (inicioDeCaractere(utf8[i]) && pular-- == 0) {
            break;
        }
    }
    return "..." + utf8.substr(i);
}

WideString CaminhosNativos(const WideString& texto,
                           const std::vector<std::pair<WideString, WideString>>& trocas) {
    WideString t = texto;
    for (const auto& [programa, mostrado] : trocas) {
        if (programa.empty()) {
            continue;
        }
        for (size_t p = t.find(programa); p != WideString::npos;
             p = t.find(programa, p + mostrado.size())) {
            t.replace(p, programa.size(), mostrado);
        }
    }
    WideString r;
    r.reserve(t.size());
    for (size_t i = 0; i < t.size();) {
        const size_t prefixo = InicioDeCaminho(t, i);
        if (prefixo == 0) {
            r.push_back(t[i++]);
            continue;
        }
        size_t fim = i + prefixo;
        while (fim < t.size() && !TerminaCaminho(t[fim])) {
            ++fim;
        }
        // O ponto e os brancos do fim de uma frase não são do nome.
        while (fim > i + prefixo && (t[fim - 1] == u'.' || t[fim - 1] == u' ')) {
            --fim;
        }
        std::string nativo;
        if (plataforma::CaminhoNativo(t.substr(i, fim - i), nativo) == 0) {
            r += texto::DeUtf8(nativo);
        } else {
            r.append(t, i, fim - i);
        }
        i = fim;
    }
    return r;
}

std::string DocumentoDeErro(int codigo, const WideString& mensagem) {
    return "{\"erro\":{\"codigo\":" + std::to_string(codigo) +
           ",\"mensagem\":" + JsonTexto(mensagem) + "}}\n";
}

TSaidaCli& TSaidaCli::Global() {
    static TSaidaCli saida;
    return saida;
}

void TSaidaCli::Reinicia() {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pJson = false;
    pTrocas.clear();
    pProgressoNaTela = false;
    pPrimeiroErro.clear();
    pDocumentoImpresso = false;
}

void TSaidaCli::DefineJson(bool json) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    pJson = json;
}

void TSaidaCli::DefineTroca(const WideString& programa, const WideString& mostrado) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    RetiraTroca(programa);
    pTrocas.emplace_back(programa, mostrado);
}

void TSaidaCli::RetiraTroca(const WideString& programa) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    std::erase_if(pTrocas, [&](const auto& t) { return t.first == programa; });
}

WideString TSaidaCli::Nativo(const WideString& texto) const {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    return CaminhosNativos(texto, pTrocas);
}

void TSaidaCli::DesenhaProgresso(const std::string& linha) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    console::EscreveDireto(console::Fluxo::Erros, std::string(console::ApagaLinha()) + linha, true);
    pProgressoNaTela = true;
}

void TSaidaCli::ApagaProgresso() {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    if (pProgressoNaTela.exchange(false)) {
        console::EscreveDireto(console::Fluxo::Erros, console::ApagaLinha());
    }
}

void TSaidaCli::Texto(const std::string& utf8) {
    console::Escreve(console::Fluxo::Saida, utf8);
}

void TSaidaCli::Bytes(std::string_view bytes) {
    console::EscreveDireto(console::Fluxo::Saida, bytes, true);
}

void TSaidaCli::Mensagem(const WideString& texto) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    ApagaProgresso();
    console::EscreveDireto(console::Fluxo::Erros, ParaTerminal(Nativo(texto)) + "\n", true);
}

void TSaidaCli::Prefixada(const WideString& nativo) {
    ApagaProgresso();
    console::EscreveDireto(console::Fluxo::Erros,
                           "kap-restaura-cli: " + ParaTerminal(nativo) + "\n", true);
}

void TSaidaCli::Aviso(const WideString& texto) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    Prefixada(Nativo(texto));
}

void TSaidaCli::Erro(const WideString& texto) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    const WideString nativo = Nativo(texto);
    if (pPrimeiroErro.empty()) {
        pPrimeiroErro = nativo;
    }
    Prefixada(nativo);
}

void TSaidaCli::Erro(const std::string& utf8) {
    Erro(texto::DeUtf8(utf8));
}

void TSaidaCli::Pergunta(const std::string& texto) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    ApagaProgresso();
    console::EscreveDireto(console::Fluxo::Erros, texto, true);
}

void TSaidaCli::ImprimeDocumento(const std::string& json) {
    std::lock_guard<std::recursive_mutex> trava(pTrava);
    if (pDocumentoImpresso) {
        return;
    }
    pDocumentoImpresso = true;
    console::EscreveDireto(console::Fluxo::Saida, json, true);
}

void TSaidaCli::ImprimeErroJson(int codigo, const WideString& texto, bool sempreOTexto) {
    // A vigia de interrupção chega aqui com a thread principal talvez presa numa
    // escrita: espera a trava pouco tempo e segue sem ela.
    std::unique_lock<std::recursive_mutex> trava(pTrava, std::defer_lock);
    for (int i = 0; i < 20 && !trava.try_lock(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!pJson || pDocumentoImpresso) {
        return;
    }
    pDocumentoImpresso = true;
    console::EscreveDireto(
        console::Fluxo::Saida,
        DocumentoDeErro(codigo, pPrimeiroErro.empty() || sempreOTexto ? texto : pPrimeiroErro));
}
