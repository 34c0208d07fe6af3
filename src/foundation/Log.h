// Logs: o principal ("KAPRestaura.log", pelo objeto logger) e os de diagnóstico
// (GravaLogDebug: "KAP.log", "ThreadException.Log", "FileReaderThread.log").
//
// Cada gravação abre o arquivo, acrescenta e fecha. Linha:
// "dd/mm/yyyy hh:mm:ss - local - mensagem", CR LF, em UTF-8.
// Os logs e o KAP.ini moram em PastaDeLogsEConfiguracao(): a pasta do executável
// quando ela aceita gravação e não é a de um programa instalado (com o arquivo
// kMarcaDeInstalado); senão $XDG_STATE_HOME/kap-restaura/ (padrão
// ~/.local/state/kap-restaura/), criada quando preciso. Quando nem essa dá (HOME
// sem valor, pasta que não aceita gravação), o programa segue: os logs vão para
// uma pasta temporária só do usuário (ou não são gravados), o KAP.ini não é usado
// (valem os padrões) e AvisoDaPastaDeEstado() diz por quê e como resolver.
#pragma once

#include <cstdint>
#include <functional>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"

enum TMessageType { _LOG, _WARNING };

class TLogger {
  public:
    explicit TLogger(WideString fileName);
    virtual ~TLogger() = default;
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    virtual void LogMessageDebug(TMessageType tipodaMensagem, const WideString& local,
                                 const WideString& mensagem, bool imprimirData = true,
                                 bool linhaEmBrancoAntes = false,
                                 bool linhaEmBrancoDepois = false) = 0;
    virtual void LogMessage(TMessageType tipodaMensagem, const WideString& local,
                            const WideString& mensagem, bool imprimirData = true,
                            bool linhaEmBrancoAntes = false, bool linhaEmBrancoDepois = false) = 0;

    // Cria o arquivo vazio quando não existe; erros engolidos.
    void VerificaExistenciaArquivo();
    // Grava a linha do tamanho e renomeia o log grande demais; erros engolidos.
    void VerificaTamanhoArquivo();

    const WideString& LoggerFileName() const { return loggerFileName; }

  protected:
    WideString loggerFileName;  // só o nome, sem pasta
};

// O log principal. O construtor faz as duas verificações (em C++ a classe base
// não pode chamar LogMessage no próprio construtor).
class TLoggerSingle : public TLogger {
  public:
    explicit TLoggerSingle(WideString fileName);
    void LogMessageDebug(TMessageType tipodaMensagem, const WideString& local,
                         const WideString& mensagem, bool imprimirData = true,
                         bool linhaEmBrancoAntes = false,
                         bool linhaEmBrancoDepois = false) override;
    // Falha ao criar ou gravar o arquivo: EFileWrite com o caminho do arquivo.
    void LogMessage(TMessageType tipodaMensagem, const WideString& local,
                    const WideString& mensagem, bool imprimirData = true,
                    bool linhaEmBrancoAntes = false, bool linhaEmBrancoDepois = false) override;
};

// Acima disto (500 MiB) o log é renomeado na criação do logger.
inline constexpr uint64_t kTamanhoMaximoDoLog = 524288000;

// Linha de diagnóstico. Falha ao criar ou gravar: EFileWrite com o caminho.
void GravaLogDebug(const WideString& local, const WideString& mensagem,
                   const WideString& nomeArquivo, bool imprimirData = true);

// Pasta do executável em execução, na forma do programa, terminada em "\".
WideString PastaDoPrograma();

// O arquivo que a instalação põe na pasta dos programas: mesmo quem pode gravar
// ali (root) guarda KAP.ini e logs na pasta de estado do usuário.
inline constexpr char16_t kMarcaDeInstalado[] = u"instalado";

// Onde ficam os logs e o KAP.ini.
struct TPastaDeEstado {
    WideString pasta;       // terminada em "\"; vazia: os logs não são gravados
    bool comKapIni = true;  // falso: o KAP.ini não é lido nem gravado (valem os padrões)
    WideString aviso;       // por que a pasta de estado não serviu e como resolver
};

// Pasta dos logs (e do KAP.ini, quando usado), terminada em "\" (ver acima);
// vazia quando os logs não são gravados.
WideString PastaDeLogsEConfiguracao();
// A escolha inteira (ver acima), feita uma vez por processo.
TPastaDeEstado PastaDeEstado();
// O aviso da escolha: vazio quando a pasta do programa ou a de estado serviu.
WideString AvisoDaPastaDeEstado();
// A escolha, dada a pasta do programa: ela mesma quando aceita gravação e não tem
// a marca de instalado, senão a pasta de estado do usuário, senão os logs na pasta
// temporária do usuário, sem o KAP.ini, com o aviso.
TPastaDeEstado EscolhePastaDeLogsEConfiguracao(const WideString& pastaDoPrograma);
// Para testes: fixa a pasta (vazio volta à escolha normal). Reiniciada por
// estado::ReiniciaTudo().
void DefinePastaDeLogsEConfiguracao(const WideString& pasta);

// Data e hora locais, campo a campo.
struct DataHoraLocal {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
};
// Relógio dos logs; os testes trocam por um fixo (vazio volta ao do sistema).
using RelogioLocal = std::function<DataHoraLocal()>;
void DefineRelogioDosLogs(RelogioLocal relogio);
DataHoraLocal AgoraLocal();

// Objetos do processo.
extern estado::Objeto<TLogger> logger;

// Uma linha no log principal, se houver um, sem falhar: um log que não grava (disco
// cheio, pasta sem permissão) não muda o que o chamador faz.
void RegistraSemFalhar(TMessageType tipo, const WideString& local, const WideString& mensagem);
extern estado::Valor<bool> modoDebug;
