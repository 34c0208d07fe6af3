#include "foundation/Utilitarios.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/Ini.h"
#include "platform/Privilegios.h"

namespace {

bool Bissexto(int ano) {
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

int DiasDoMes(int ano, int mes) {
    static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && Bissexto(ano) ? 29 : kDias[mes - 1];
}

// Dias desde 01/01/1970 de uma data do calendário gregoriano.
int64_t DiasDesde1970(int64_t ano, int mes, int dia) {
    ano -= mes <= 2;
    const int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
    const int64_t anoDaEra = ano - era * 400;
    const int64_t diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const int64_t diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468;
}

// Data do calendário a partir dos dias desde 01/01/1970.
void DataDosDias(int64_t dias, int64_t& ano, int& mes, int& dia) {
    dias += 719468;
    const int64_t era = (dias >= 0 ? dias : dias - 146096) / 146097;
    const int64_t diaDaEra = dias - era * 146097;
    const int64_t anoDaEra =
        (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;
    const int64_t diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
    const int64_t mp = (5 * diaDoAno + 2) / 153;
    dia = static_cast<int>(diaDoAno - (153 * mp + 2) / 5 + 1);
    mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    ano = anoDaEra + era * 400 + (mes <= 2);
}

// 30/12/1899, o dia zero de TDateTime, em dias desde 1970.
constexpr int64_t kDiaZero = -25569;

}  // namespace

bool CodificaDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo, int milesimo,
                      TDateTime& resultado) {
    if (ano < 1 || ano > 9999 || mes < 1 || mes > 12 || dia < 1 || dia > DiasDoMes(ano, mes) ||
        hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59 ||
        milesimo < 0 || milesimo > 999) {
        return false;
    }
    const double dias = static_cast<double>(DiasDesde1970(ano, mes, dia) - kDiaZero);
    const double fracao =
        (((hora * 60.0 + minuto) * 60.0 + segundo) * 1000.0 + milesimo) / 86400000.0;
    // Antes do dia zero a parte inteira é negativa e a fração continua positiva.
    resultado = dias >= 0 ? dias + fracao : dias - fracao;
    return true;
}

TDateTime DataHoraDOS(uint16_t data, uint16_t hora) {
    TDateTime r = 0;
    if (!CodificaDataHora(1980 + (data >> 9), (data >> 5) & 0x0F, data & 0x1F, hora >> 11,
                          (hora >> 5) & 0x3F, 2 * (hora & 0x1F), 0, r)) {
        return 0;
    }
    return r;
}

TDateTime DataHoraArquivo(plataforma::FileTime fileTime) {
    // FILETIME: intervalos de 100 ns desde 01/01/1601.
    constexpr uint64_t kPorSegundo = 10000000;
    const uint64_t segundos = fileTime / kPorSegundo;
    const int64_t dias1601 = static_cast<int64_t>(segundos / 86400);
    const uint32_t segundoDoDia = static_cast<uint32_t>(segundos % 86400);
    int64_t ano;
    int mes, dia;
    DataDosDias(dias1601 + DiasDesde1970(1601, 1, 1), ano, mes, dia);
    if (ano < 1980 || ano > 2107) {
        return 0;  // o DOS não representa
    }
    const uint16_t dataDos = static_cast<uint16_t>(((ano - 1980) << 9) | (mes << 5) | dia);
    const uint16_t horaDos =
        static_cast<uint16_t>(((segundoDoDia / 3600) << 11) | (((segundoDoDia / 60) % 60) << 5) |
                              ((segundoDoDia % 60) / 2));
    return DataHoraDOS(dataDos, horaDos);
}

namespace {

// Separadores dos números do programa (os do Brasil).
constexpr char kSeparadorDeMilhar = '.';
constexpr char kSeparadorDecimal = ',';

// "#,##0.00"
WideString FormataComDuasCasas(double valor) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", valor);
    std::string s = buf;
    size_t ponto = s.find('.');
    std::string inteira = s.substr(0, ponto);
    std::string decimais = s.substr(ponto + 1);
    std::string r;
    for (size_t i = 0; i < inteira.size(); ++i) {
        if (i > 0 && (inteira.size() - i) % 3 == 0) {
            r.push_back(kSeparadorDeMilhar);
        }
        r.push_back(inteira[i]);
    }
    r.push_back(kSeparadorDecimal);
    r += decimais;
    return W(r.c_str());
}

}  // namespace

WideString FormataTamanho(uint64_t bytes, bool ateGB) {
    static const char16_t* const kUnidades[] = {u"B",  u"KB", u"MB", u"GB", u"TB",
                                                u"PB", u"EB", u"ZB", u"YB"};
    const int limite = ateGB ? 3 : 6;
    double valor = static_cast<double>(bytes);
    int unidade = 0;
    while (valor / 1024 >= 1 && unidade < limite) {
        valor /= 1024;
        ++unidade;
    }
    return FormataComDuasCasas(valor) + u" " + kUnidades[unidade];
}

namespace {

// Linha de diagnóstico só com modoDebug; falhar ao gravá-la não muda nada.
void Diagnostico(const WideString& local, const WideString& mensagem) {
    if (!modoDebug) {
        return;
    }
    try {
        GravaLogDebug(local, mensagem, u"KAP.log", true);
    } catch (...) {
    }
}

bool CaminhoWindowsAbsoluto(const WideString& s) {
    return CaminhoComUnidade(s) || CaminhoUNC(s) || s.rfind(u"\\\\?\\", 0) == 0;
}

// Argumento para o programa nativo: caminhos do programa viram nativos quando
// estão mapeados; o resto vai como está.
std::string ArgumentoNativo(const WideString& arg) {
    std::string nativo;
    if (CaminhoWindowsAbsoluto(arg) &&
        plataforma::CaminhoNativo(arg, nativo) == plataforma::erro::kSucesso) {
        return nativo;
    }
    return texto::ParaUtf8(arg);
}

uint32_t Inicia(const WideString& commandLine, const WideString& currentFolder,
                TInformacaoProcesso& info) {
    std::vector<WideString> args = plataforma::DivideLinhaDeComando(commandLine);
    if (args.empty()) {
        return plataforma::erro::kArquivoNaoEncontrado;
    }
    std::vector<std::string> nativos;
    // Um programa dado por caminho do programa que não se traduz não existe aqui.
    std::string programa;
    if (CaminhoWindowsAbsoluto(args[0])) {
        if (uint32_t r = plataforma::CaminhoNativo(args[0], programa)) {
            return r;
        }
    } else {
        programa = texto::ParaUtf8(args[0]);
    }
    nativos.push_back(programa);
    for (size_t i = 1; i < args.size(); ++i) {
        nativos.push_back(ArgumentoNativo(args[i]));
    }
    std::string pasta;
    if (!currentFolder.empty()) {
        if (uint32_t r = plataforma::CaminhoNativo(currentFolder, pasta)) {
            return r;
        }
    }
    return plataforma::IniciaProcesso(nativos, pasta, info);
}

}  // namespace

TInformacaoProcesso CriaProcesso(const WideString& commandLine, const WideString& currentFolder) {
    const WideString local = u"SysUtils2.CriaProcesso()";
    Diagnostico(local, u"cmdLine = " + commandLine + u", currentDir = " + currentFolder);
    if (commandLine.size() >= kLimiteLinhaDeComando) {
        throw ECMDMuitoLonga(W("A linha de comando é maior que o permitido. Linha de comando: ") +
                             commandLine);
    }
    TInformacaoProcesso info;
    uint32_t r = Inicia(commandLine, currentFolder, info);
    Diagnostico(local, r == plataforma::erro::kSucesso
                           ? WideString(u"createProcessResult = TRUE")
                           : u"createProcessResult = FALSE, lasError = " + texto::Decimal(r));
    Diagnostico(local, u"SysUtils2.CriaProcesso() - END");
    return info;
}

bool AjustaPrivilegio(const WideString& nome, bool habilita) {
    return plataforma::AjustaPrivilegioDoProcesso(nome, habilita) == plataforma::erro::kSucesso;
}

WideString ArquivoIniDoPrograma() {
    const TPastaDeEstado estado = PastaDeEstado();
    return estado.comKapIni ? estado.pasta + u"KAP.ini" : WideString();
}

namespace {

// O valor da chave; quando falta, grava o padrão e o devolve; erro: o padrão.
WideString LeOuGravaPadrao(const WideString& secao, const WideString& chave,
                           const WideString& padrao) {
    try {
        const WideString arquivo = ArquivoIniDoPrograma();
        if (arquivo.empty()) {
            return padrao;
        }
        std::optional<WideString> valor;
        if (plataforma::LeValorIni(arquivo, secao, chave, valor) != plataforma::erro::kSucesso) {
            return padrao;
        }
        if (valor) {
            return *valor;
        }
        plataforma::GravaValorIni(arquivo, secao, chave, padrao);
    } catch (...) {
        // Pasta inacessível ou coisa pior: vale o padrão.
    }
    return padrao;
}

// Inteiro escrito por inteiro (sinal e dígitos, brancos em volta); senão o padrão.
int32_t InteiroOuPadrao(const WideString& texto, int32_t padrao) {
    size_t i = 0, fim = texto.size();
    while (i < fim && texto[i] == u' ') {
        ++i;
    }
    while (fim > i && texto[fim - 1] == u' ') {
        --fim;
    }
    bool negativo = i < fim && texto[i] == u'-';
    if (i < fim && (texto[i] == u'-' || texto[i] == u'+')) {
        ++i;
    }
    if (i == fim) {
        return padrao;
    }
    int64_t n = 0;
    for (; i < fim; ++i) {
        if (texto[i] < u'0' || texto[i] > u'9') {
            return padrao;
        }
        n = n * 10 + (texto[i] - u'0');
        if (n > 0x80000000LL) {
            return padrao;
        }
    }
    n = negativo ? -n : n;
    return n > 0x7FFFFFFFLL ? padrao : static_cast<int32_t>(n);
}

}  // namespace

WideString LeConstPartZip() {
    return LeOuGravaPadrao(u"ZIP_FILE", u"Const_part_zip", u"#part#");
}

bool LeTimerLigado() {
    return InteiroOuPadrao(LeOuGravaPadrao(u"TIMER_RESTAURACAO", u"Ligado", u"0"), 0) != 0;
}

int32_t LeTempoEmMinutos() {
    return InteiroOuPadrao(LeOuGravaPadrao(u"TIMER_RESTAURACAO", u"Tempo_em_minutos", u"120"), 120);
}

namespace {

WideString ProblemaDeUnidade(const WideString& chave, const char* motivo) {
    return W("KAP.ini, seção [UNIDADES], chave \"") + chave + u"\": " + W(motivo);
}

bool NativoAbsoluto(const WideString& valor) {
    return !valor.empty() && valor[0] == u'/';
}

}  // namespace

std::vector<WideString> CarregaUnidadesDoIni() {
    std::vector<WideString> problemas;
    std::vector<plataforma::ParIni> pares;
    const WideString ini = ArquivoIniDoPrograma();
    if (ini.empty() ||
        plataforma::LeSecaoIni(ini, u"UNIDADES", pares) != plataforma::erro::kSucesso) {
        return problemas;
    }
    auto& mapa = plataforma::MapaDeUnidades::Global();
    for (const auto& [chave, valor] : pares) {
        if (!NativoAbsoluto(valor)) {
            problemas.push_back(
                ProblemaDeUnidade(chave, "o valor deve ser uma pasta nativa absoluta (\"/...\")."));
            continue;
        }
        const std::string pasta = texto::ParaNativo(valor);
        const bool letra = chave.size() == 1 && ((chave[0] >= u'A' && chave[0] <= u'Z') ||
                                                 (chave[0] >= u'a' && chave[0] <= u'z'));
        if (letra && (chave[0] == u'Z' || chave[0] == u'z') &&
            valor.find_first_not_of(u'/') != WideString::npos) {
            // Z=/ só libera Z: para os nomes gravados num backup (o local original).
            problemas.push_back(ProblemaDeUnidade(chave, "Z: é sempre a raiz \"/\"."));
        } else if (letra) {
            mapa.DefineUnidade(chave[0], pasta);
        } else if (CaminhoUNC(chave) && RaizDoCaminho(IncluiBarraFinal(chave, false)).size() ==
                                            IncluiBarraFinal(chave, false).size()) {
            mapa.DefineCompartilhamento(RetiraMascaraFinal(IncluiBarraFinal(chave, false), true),
                                        pasta);
        } else {
            problemas.push_back(ProblemaDeUnidade(
                chave, "a chave deve ser uma letra de unidade ou \"\\\\servidor\\pasta\"."));
        }
    }
    return problemas;
}
