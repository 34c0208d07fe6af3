#include "foundation/Log.h"

#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/Ini.h"

estado::Objeto<TLogger> logger;
estado::Valor<bool> modoDebug(false);

namespace {

estado::Protegido<WideString> pastaFixada;                        // definida pelos testes
estado::Protegido<std::optional<TPastaDeEstado>> pastaEscolhida;  // escolha automática
estado::Protegido<RelogioLocal> relogio;

WideString DoisDigitos(int v) {
    WideString r = texto::Decimal(v);
    return r.size() < 2 ? u"0" + r : r;
}

// "dd/mm/yyyy hh:mm:ss"
WideString DataHoraDoLog() {
    DataHoraLocal a = AgoraLocal();
    return DoisDigitos(a.dia) + u"/" + DoisDigitos(a.mes) + u"/" + texto::Decimal(a.ano) + u" " +
           DoisDigitos(a.hora) + u":" + DoisDigitos(a.minuto) + u":" + DoisDigitos(a.segundo);
}

// Acrescenta os bytes ao fim do arquivo, criando-o quando falta. A trava evita
// que duas threads do processo gravem por cima uma da outra.
void Acrescenta(const WideString& caminho, const std::string& bytes) {
    static std::mutex trava;
    std::lock_guard<std::mutex> guarda(trava);
    plataforma::Arquivo arquivo;
    uint32_t r = plataforma::Arquivo::Abre(CaminhoLongo(caminho), plataforma::Acesso::Escrita,
                                           plataforma::Compartilhamento::LeituraEscrita,
                                           plataforma::Criacao::AbreOuCria, arquivo);
    if (r == plataforma::erro::kSucesso) {
        r = arquivo.Posiciona(0, plataforma::Origem::Fim);
    }
    uint32_t gravados = 0;
    if (r == plataforma::erro::kSucesso && !bytes.empty()) {
        r = arquivo.Grava(bytes.data(), static_cast<uint32_t>(bytes.size()), gravados);
        if (r == plataforma::erro::kSucesso && gravados != bytes.size()) {
            r = plataforma::erro::kDiscoCheio;
        }
    }
    if (r != plataforma::erro::kSucesso) {
        throw EFileWrite(caminho);
    }
}

const char kFimDeLinha[] = "\r\n";

// O arquivo de log na pasta dos logs; vazio quando os logs não são gravados.
WideString CaminhoDoLog(const WideString& nome) {
    const WideString pasta = PastaDeLogsEConfiguracao();
    return pasta.empty() ? pasta : pasta + nome;
}

// Acrescenta ao log; sem pasta dos logs, nada.
void GravaNoLog(const WideString& nome, const std::string& bytes) {
    const WideString caminho = CaminhoDoLog(nome);
    if (!caminho.empty()) {
        Acrescenta(caminho, bytes);
    }
}

bool Existe(const WideString& caminho) {
    uint32_t atributos = 0;
    return plataforma::LeAtributos(CaminhoLongo(caminho), atributos) == plataforma::erro::kSucesso;
}

uint64_t TamanhoDoArquivo(const WideString& caminho) {
    plataforma::Busca busca;
    plataforma::DadosDeBusca dados;
    if (busca.Inicia(CaminhoLongo(caminho), dados) != plataforma::erro::kSucesso) {
        return 0;
    }
    return dados.tamanho;
}

// "2024-03-05, 14h07min"
WideString CarimboDeRotacao() {
    DataHoraLocal a = AgoraLocal();
    return texto::Decimal(a.ano) + u"-" + DoisDigitos(a.mes) + u"-" + DoisDigitos(a.dia) + u", " +
           DoisDigitos(a.hora) + u"h" + DoisDigitos(a.minuto) + u"min";
}

}  // namespace

DataHoraLocal AgoraLocal() {
    RelogioLocal r = relogio.Le();
    if (r) {
        return r();
    }
    std::time_t agora = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    localtime_s(&t, &agora);
#else
    localtime_r(&agora, &t);
#endif
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

void DefineRelogioDosLogs(RelogioLocal r) {
    relogio.Define(std::move(r));
}

WideString PastaDoPrograma() {
    WideString exe = plataforma::CaminhoDoExecutavel();
    size_t p = exe.rfind(u'\\');
    return p == WideString::npos ? IncluiBarraFinal(exe, false) : exe.substr(0, p + 1);
}

void DefinePastaDeLogsEConfiguracao(const WideString& pasta) {
    pastaFixada.Define(pasta.empty() ? pasta : IncluiBarraFinal(pasta, false));
    pastaEscolhida.Define(std::nullopt);
}

TPastaDeEstado PastaDeEstado() {
    const WideString fixada = pastaFixada.Le();
    if (!fixada.empty()) {
        return {fixada, true, WideString()};
    }
    std::optional<TPastaDeEstado> escolhida = pastaEscolhida.Le();
    if (!escolhida) {
        escolhida = EscolhePastaDeLogsEConfiguracao(PastaDoPrograma());
        pastaEscolhida.Define(escolhida);
    }
    return *escolhida;
}

WideString PastaDeLogsEConfiguracao() {
    return PastaDeEstado().pasta;
}

WideString AvisoDaPastaDeEstado() {
    return PastaDeEstado().aviso;
}

namespace {

// Por que a pasta de estado não serviu, onde os logs ficam e como resolver.
WideString AvisoSemPastaDeEstado(const plataforma::FalhaDaPastaDeEstado& falha,
                                 const WideString& logs) {
    const WideString variavel = W(plataforma::VariavelDaPastaDeEstado());
    WideString r =
        falha.pasta.empty()
            ? W("Não há pasta de estado para o KAP.ini e os logs: sem pasta absoluta em ") +
                  W(plataforma::VariaveisDaBaseDaPastaDeEstado()) + u"."
            : W("Não foi possível usar a pasta de estado \"") + falha.pasta +
                  W("\" para o KAP.ini e os logs: ") + plataforma::TextoDoSistema(falha.erro);
    r += logs.empty() ? W(" Os logs desta execução não são gravados")
                      : W(" Os logs desta execução vão para \"") + logs + u"\"";
    return r + W(" e o KAP.ini não é usado (valem os padrões). Para guardá-los, defina ") +
           variavel + W(" com uma pasta que aceite gravação.");
}

}  // namespace

TPastaDeEstado EscolhePastaDeLogsEConfiguracao(const WideString& pastaDoPrograma) {
    const WideString pasta = IncluiBarraFinal(pastaDoPrograma, false);
    const bool instalado = Existe(pasta + kMarcaDeInstalado);
    if (!instalado && plataforma::PastaAceitaGravacao(pasta)) {
        return {pasta, true, WideString()};
    }
    plataforma::FalhaDaPastaDeEstado falha;
    const WideString alternativa = plataforma::PastaAlternativaDeConfiguracao(&falha);
    if (!alternativa.empty()) {
        return {IncluiBarraFinal(alternativa, false), true, WideString()};
    }
    const WideString temporaria = plataforma::PastaTemporariaDosLogs();
    const WideString logs = temporaria.empty() ? temporaria : IncluiBarraFinal(temporaria, false);
    return {logs, false, AvisoSemPastaDeEstado(falha, temporaria)};
}

TLogger::TLogger(WideString fileName) : loggerFileName(std::move(fileName)) {}

void TLogger::VerificaExistenciaArquivo() {
    try {
        const WideString caminho = CaminhoDoLog(loggerFileName);
        if (!caminho.empty() && !Existe(caminho)) {
            Acrescenta(caminho, std::string());
        }
    } catch (...) {
        // Sem arquivo agora; a primeira linha tenta de novo (e avisa a falha).
    }
}

void TLogger::VerificaTamanhoArquivo() {
    try {
        const WideString caminho = CaminhoDoLog(loggerFileName);
        if (caminho.empty()) {
            return;
        }
        LogMessage(_LOG, u"Log do tamanho do arquivo de log",
                   u"Tamanho do arquivo " + loggerFileName + u": " +
                       texto::Decimal(TamanhoDoArquivo(caminho)),
                   true, false, false);
        if (TamanhoDoArquivo(caminho) <= kTamanhoMaximoDoLog) {
            return;
        }
        // Candidatos: o nome com o carimbo, depois com "1", "12", "123"...
        WideString novo = caminho + CarimboDeRotacao();
        for (uint64_t n = 1; Existe(novo); ++n) {
            novo += texto::Decimal(n);
        }
        plataforma::RenomeiaArquivo(CaminhoLongo(caminho), CaminhoLongo(novo));
    } catch (...) {
        // O logger continua usável.
    }
}

TLoggerSingle::TLoggerSingle(WideString fileName) : TLogger(std::move(fileName)) {
    VerificaExistenciaArquivo();
    VerificaTamanhoArquivo();
}

void TLoggerSingle::LogMessageDebug(TMessageType, const WideString&, const WideString&, bool, bool,
                                    bool) {}

void TLoggerSingle::LogMessage(TMessageType tipodaMensagem, const WideString& local,
                               const WideString& mensagem, bool imprimirData,
                               bool linhaEmBrancoAntes, bool linhaEmBrancoDepois) {
    WideString prefixo = imprimirData ? DataHoraDoLog() : WideString();
    if (tipodaMensagem == _WARNING) {
        prefixo += W(" ***** ATENÇÃO ***** ");
    }
    std::string bytes;
    if (linhaEmBrancoAntes) {
        bytes += kFimDeLinha;
    }
    bytes += texto::ParaUtf8(prefixo + u" - " + local + u" - " + mensagem);
    bytes += kFimDeLinha;
    if (linhaEmBrancoDepois) {
        bytes += kFimDeLinha;
    }
    GravaNoLog(loggerFileName, bytes);
}

void RegistraSemFalhar(TMessageType tipo, const WideString& local, const WideString& mensagem) {
    if (!logger.Existe()) {
        return;
    }
    try {
        logger->LogMessage(tipo, local, mensagem);
    } catch (const EFile&) {
        // o log que não grava não muda o resultado
    }
}

void GravaLogDebug(const WideString& local, const WideString& mensagem,
                   const WideString& nomeArquivo, bool imprimirData) {
    WideString linha;
    if (!local.empty() || !mensagem.empty()) {
        linha =
            (imprimirData ? DataHoraDoLog() + u" - " : WideString()) + local + u" - " + mensagem;
    }
    GravaNoLog(nomeArquivo, texto::ParaUtf8(linha) + kFimDeLinha);
}
