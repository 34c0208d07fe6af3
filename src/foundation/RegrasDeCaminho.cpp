#include "foundation/RegrasDeCaminho.h"

#include <array>

#include "foundation/Erros.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"

namespace {

bool Barra(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool ComecaComDuasBarras(const WideString& s) {
    return s.size() >= 2 && s[0] == u'\\' && s[1] == u'\\';
}

bool TerminaCom(const WideString& s, WideStringView fim) {
    return s.size() >= fim.size() && WideStringView(s).substr(s.size() - fim.size()) == fim;
}

// Parte de s até o próximo "\" inclusive; vazia quando não há "\".
WideString AteABarra(const WideString& s) {
    size_t p = s.find(u'\\');
    return p == WideString::npos ? WideString() : s.substr(0, p + 1);
}

}  // namespace

WideString IncluiBarraFinal(const WideString& caminho, bool comMascara) {
    if (caminho.empty()) {
        return caminho;
    }
    WideString r = caminho;
    if (r.back() != u'\\') {
        r.push_back(u'\\');
    }
    if (comMascara) {
        r += u"*.*";
    }
    return r;
}

WideString RetiraMascaraFinal(const WideString& caminho, bool retirarBarra) {
    WideString r = caminho;
    if (r.size() > 2 && TerminaCom(r, u"*.*")) {
        r.resize(r.size() - 3);
    }
    if (retirarBarra && !r.empty() && r.back() == u'\\') {
        r.pop_back();
    }
    return r;
}

WideString RetiraBarrasIniciais(const WideString& caminho) {
    if (caminho.size() < 2) {
        return caminho;
    }
    WideString r = caminho;
    if (ComecaComDuasBarras(r)) {
        r.erase(0, 2);
    }
    if (!r.empty() && Barra(r[0])) {
        r.erase(0, 1);
    }
    return r;
}

WideString RetiraBarraInicial(const WideString& caminho) {
    if (caminho.size() >= 2 && Barra(caminho[0]) && !Barra(caminho[1])) {
        return caminho.substr(1);
    }
    return caminho;
}

WideString NomeDoArquivo(const WideString& caminho) {
    WideString r = caminho;
    for (auto& c : r) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    size_t p = r.rfind(u'\\');
    return p == WideString::npos ? r : r.substr(p + 1);
}

WideString RaizDoCaminho(const WideString& caminho) {
    if (!(ComecaComDuasBarras(caminho) && caminho.size() > 2)) {
        return caminho.substr(0, 3);
    }
    WideString raiz = u"\\\\";
    WideString resto = caminho.substr(2);
    WideString servidor = AteABarra(resto);
    raiz += servidor;
    resto.erase(0, servidor.size());
    raiz += AteABarra(resto);
    return raiz;
}

bool CaminhoComUnidade(const WideString& caminho) {
    if (caminho.size() <= 2) {
        return false;
    }
    char16_t c = caminho[0];
    bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    return letra && caminho[1] == u':' && caminho[2] == u'\\';
}

bool CaminhoUNC(const WideString& caminho) {
    WideString t = RetiraMascaraFinal(caminho, false);
    if (t.size() <= 2 || !ComecaComDuasBarras(t) || t[2] == u'\\') {
        return false;
    }
    // Posições 4 até comprimento - 1, contadas a partir de 1.
    for (size_t i = 3; i + 1 < t.size(); ++i) {
        if (t[i] == u'\\') {
            return true;
        }
    }
    return false;
}

bool CaminhoGlobalRoot(const WideString& caminho) {
    static const WideString kPrefixo = u"\\\\?\\GLOBALROOT";
    return caminho.size() >= kPrefixo.size() &&
           texto::IguaisSemCaixa(WideStringView(caminho).substr(0, kPrefixo.size()), kPrefixo);
}

void ValidaCaminho(const WideString& caminho, TTipoDeCaminho tipo) {
    if (CaminhoUNC(caminho) || CaminhoComUnidade(caminho)) {
        return;
    }
    static const char* const kPrimeira[] = {
        "Caminho inválido. O caminho deve:", "Origem inválida. A origem deve:",
        "Destino inválido. O destino deve:"};
    static const char* const kRegras =
        "\r- iniciar com \"x:\\\" - onde \"x\" é uma unidade local ou mapeada via rede; ou"
        "\r- iniciar com \"\\\\servidor\\pasta\" - \"pasta\" deve estar compartilhada em "
        "\"servidor\"; ou"
        "\r- iniciar com \"\\\\servidor\\pasta$\" - acesso direto a \"pasta\" em \"servidor\" "
        "sem que a \"pasta\" esteja compartilhada de maneira visível.";
    throw EPathError(W(kPrimeira[tipo]) + W(kRegras));
}

void ValidaNomeArquivo(const WideString& caminho, TTipoDeCaminho tipo) {
    size_t p = caminho.find_last_of(u"\\:");
    size_t inicio = p == WideString::npos ? 0 : p + 1;
    if (inicio < caminho.size()) {
        return;
    }
    static const char* const kMensagem[] = {"Nome do arquivo inválido.",
                                            "Nome do arquivo de origem inválido.",
                                            "Nome do arquivo de destino inválido."};
    throw EPathError(W(kMensagem[tipo]));
}

WideString CaminhoLongo(const WideString& caminho) {
    if (CaminhoGlobalRoot(caminho) || caminho.find(u"\\\\?\\") != WideString::npos) {
        return caminho;
    }
    if (ComecaComDuasBarras(caminho)) {
        return u"\\\\?\\UNC\\" + caminho.substr(2);
    }
    return u"\\\\?\\" + caminho;
}

WideString RetiraUnidadeOuUNC(const WideString& caminho, TResultTratamentoUnidadeUNC& resultado) {
    if (caminho.size() > 2 && ComecaComDuasBarras(caminho)) {
        resultado = tuuTirouUNC;
        return caminho.substr(2);
    }
    if (caminho.size() > 2 && caminho[1] == u':') {
        resultado = tuuTirouUnidade;
        return caminho.substr(0, 1) + caminho.substr(2);
    }
    resultado = tuuNadaFeito;
    return caminho;
}

WideString RepoeUnidadeOuUNC(const WideString& caminho, TResultTratamentoUnidadeUNC resultado) {
    switch (resultado) {
        case tuuTirouUnidade:
            // Como a inserção do Windows: num texto vazio, os dois-pontos ficam sozinhos.
            return caminho.empty() ? WideString(u":")
                                   : caminho.substr(0, 1) + u":" + caminho.substr(1);
        case tuuTirouUNC:
            return u"\\\\" + caminho;
        case tuuNadaFeito:
            break;
    }
    return caminho;
}

bool NomeProibidoNoWindows(WideStringView componente) {
    if (componente.empty() || componente == u"." || componente == u"..") {
        return false;
    }
    if (componente.back() == u'.' || componente.back() == u' ') {
        return true;
    }
    // O dispositivo é o que vem antes do primeiro ponto, sem os brancos do fim.
    WideStringView base = componente.substr(0, componente.find(u'.'));
    while (!base.empty() && base.back() == u' ') {
        base.remove_suffix(1);
    }
    const WideString m = texto::Maiusculas(base);
    if (m == u"CON" || m == u"PRN" || m == u"AUX" || m == u"NUL") {
        return true;
    }
    if (m.size() != 4 || (m.compare(0, 3, u"COM") != 0 && m.compare(0, 3, u"LPT") != 0)) {
        return false;
    }
    const char16_t d = m[3];
    return (d >= u'1' && d <= u'9') || d == u'\u00B9' || d == u'\u00B2' || d == u'\u00B3';
}

WideString NomeDestinoZip(bool pathCompleto, const WideString& destino,
                          const WideString& nomeGravado, bool restaurarPastas, bool arquivoUNC) {
    WideString nome = nomeGravado;
    bool interrogacao = !nome.empty() && nome[0] == u'?';
    if (destino.empty() && pathCompleto && !interrogacao && !nome.empty()) {
        nome = RepoeUnidadeOuUNC(nome, arquivoUNC ? tuuTirouUNC : tuuTirouUnidade);
    }
    if (restaurarPastas || interrogacao) {
        return nome;
    }
    return NomeDoArquivo(nome);
}

WideString NomeDestinoFita(bool pathCompleto, const WideString& destino,
                           const WideString& nomeGravado, bool restaurarPastas,
                           TResultTratamentoUnidadeUNC& resultado) {
    WideString nome = nomeGravado;
    for (auto& c : nome) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    resultado = tuuNadaFeito;
    if (!destino.empty() && pathCompleto) {
        nome = RetiraUnidadeOuUNC(nome, resultado);
    }
    return restaurarPastas ? RetiraBarraInicial(nome) : NomeDoArquivo(nome);
}

namespace {

// As letras e, ao lado, os bytes que as representam num nome de ZIP: o código de
// cada uma na página 850; "Ÿ", que a 850 não tem, usa 0x98 como "ÿ".
constexpr char16_t kLetras[] = u"àáäâãåèéëêìíïîòóöôõùúüûýÿçñÀÁÄÂÃÅÈÉËÊÌÍÏÎÒÓÖÔÕÙÚÜÛÝŸÇÑ";
constexpr std::array<uint8_t, 54> kCodigos = {
    0x85, 0xA0, 0x84, 0x83, 0xC6, 0x86, 0x8A, 0x82, 0x89, 0x88, 0x8D, 0xA1, 0x8B, 0x8C,
    0x95, 0xA2, 0x94, 0x93, 0xE4, 0x97, 0xA3, 0x81, 0x96, 0xEC, 0x98, 0x87, 0xA4, 0xB7,
    0xB5, 0x8E, 0xB6, 0xC7, 0x8F, 0xD4, 0x90, 0xD3, 0xD2, 0xDE, 0xD6, 0xD8, 0xD7, 0xE3,
    0xE0, 0x99, 0xE2, 0xE5, 0xEB, 0xE9, 0x9A, 0xEA, 0xED, 0x98, 0x80, 0xA5};
static_assert(sizeof(kLetras) / sizeof(char16_t) - 1 == kCodigos.size());

// Byte de um nome de ZIP -> caractere, para os 256 bytes (montada uma vez: um
// arquivo de 100.000 entradas decodifica milhões de bytes).
std::array<char16_t, 256> MontaTabelaDeNomes() {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        t[b] = texto::CaractereAnsi(static_cast<uint8_t>(b));
    }
    // A primeira ocorrência vence (0x98 é "ÿ"): as letras são postas de trás para a frente.
    for (size_t i = kCodigos.size(); i-- > 0;) {
        t[kCodigos[i]] = kLetras[i];
    }
    return t;
}

}  // namespace

WideString DecodificaNomeZip(std::string_view bytes) {
    static const std::array<char16_t, 256> kTabela = MontaTabelaDeNomes();
    WideString r(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        r[i] = kTabela[static_cast<uint8_t>(bytes[i])];
    }
    return r;
}

WideString EncurtaCaminho(const WideString& caminho, const MedidorDeLargura& medidor,
                          int larguraMaxima) {
    if (medidor(caminho) < larguraMaxima) {
        return caminho;
    }
    const WideString raiz = RaizDoCaminho(caminho);
    const size_t inicio = raiz.size() + 3;  // primeira posição depois do "..."
    WideString resto = caminho.size() > inicio ? caminho.substr(inicio) : WideString();
    WideString texto;
    do {
        if (!resto.empty()) {
            resto.erase(0, 1);
        }
        texto = raiz + u"..." + resto;
    } while (!resto.empty() && medidor(texto) >= larguraMaxima);
    return texto;
}

namespace {

constexpr size_t kMaximoPastaTemporaria = 1024;

// Refaz o caminho componente a componente com os nomes que a busca de diretório
// devolve; em qualquer falha, o caminho volta como veio.
WideString NomeLongo(const WideString& caminho) {
    size_t inicio;
    if (caminho.size() >= 2 && caminho[1] == u':') {
        inicio = 2;
    } else if (ComecaComDuasBarras(caminho)) {
        inicio = RaizDoCaminho(caminho).size();
        if (inicio > 0 && caminho[inicio - 1] == u'\\') {
            --inicio;
        }
    } else {
        return caminho;
    }
    WideString r = caminho.substr(0, inicio);
    size_t i = inicio;
    while (i < caminho.size()) {
        if (caminho[i] == u'\\') {
            r.push_back(u'\\');
            ++i;
            continue;
        }
        size_t fim = caminho.find(u'\\', i);
        if (fim == WideString::npos) {
            fim = caminho.size();
        }
        plataforma::Busca busca;
        plataforma::DadosDeBusca dados;
        if (busca.Inicia(CaminhoLongo(r + caminho.substr(i, fim - i)), dados) !=
            plataforma::erro::kSucesso) {
            return caminho;
        }
        r += dados.nome;
        if (r.size() > kMaximoPastaTemporaria) {
            return caminho;
        }
        i = fim;
    }
    return r;
}

}  // namespace

WideString PastaTemporaria() {
    WideString sistema = plataforma::PastaTemporariaDoSistema();
    if (sistema.size() > kMaximoPastaTemporaria) {
        return sistema;
    }
    return NomeLongo(sistema);
}
