// Os comandos do kap-restaura-cli; cada um devolve o código de saída.
#pragma once

#include <memory>
#include <string_view>

#include "app/Desfecho.h"
#include "app/Restaurador.h"
#include "cli/Argumentos.h"
#include "cli/InteracaoCli.h"
#include "cli/Interrupcao.h"

// Os códigos de saída, da tabela dos desfechos (CodigoDeSaida).
namespace saida {
inline constexpr int kTudoRestaurado = CodigoDeSaida(TDesfecho::TudoRestaurado);
inline constexpr int kFalhas = CodigoDeSaida(TDesfecho::ComFalhas);
// Uso errado: o mesmo código da origem não encontrada.
inline constexpr int kUso = CodigoDeSaida(TDesfecho::OrigemIndisponivel);
inline constexpr int kCancelado = CodigoDeSaida(TDesfecho::Cancelado);
inline constexpr int kBackupInvalido = CodigoDeSaida(TDesfecho::BackupInvalido);
}  // namespace saida

class TComparacaoCli;

int ExecutaListarZip(const TOpcoesCli& opcoes);
// Com comparacao, o backup é lido como no teste e comparado (Comparacao.h).
int ExecutaRestaurarZip(const TOpcoesCli& opcoes, bool testar,
                        TComparacaoCli* comparacao = nullptr);
int ExecutaFitaVolumes(const TOpcoesCli& opcoes);
int ExecutaFitaListar(const TOpcoesCli& opcoes);
int ExecutaRestaurarFita(const TOpcoesCli& opcoes, bool testar,
                         TComparacaoCli* comparacao = nullptr);
int ExecutaCompararZip(const TOpcoesCli& opcoes);
int ExecutaCompararFita(const TOpcoesCli& opcoes);

// O código de saída de uma restauração, pelo resumo e pela porta.
int CodigoDeSaida(const TResumoRestauracao& resumo, const TInteracaoCli& porta);

// A linha final em stdout: arquivos restaurados (ou conferidos), não
// sobrescritos e falhas. Com --json, o documento do resumo (DocumentoDoResumo).
// Depois, sem --quieto, em stderr, uma linha por entrada que falhou, com o motivo.
void ImprimeResumo(const TResumoRestauracao& resumo, const TInteracaoCli& porta, bool testar);

// {"comando", "restaurados" (sem os não sobrescritos), "naoSobrescritos", "falhas"
// (arquivos e pastas; também separadas em "falhasDeArquivo" e "falhasDePasta"),
// "semMetadados", "bytes" (dos arquivos terminados, os não sobrescritos também,
// como no progresso), "codigo" (o da saída)}.
std::string DocumentoDoResumo(const TResumoRestauracao& resumo, const TInteracaoCli& porta,
                              bool testar);

// Uma linha de "listar": tamanho, data e o nome com os controles escapados.
std::string LinhaDeLista(int64_t tamanho, const std::string& data, const WideString& nome);
// A mesma linha no fim de destino, com o nome em duas partes (pasta e nome).
void AcrescentaLinhaDeLista(std::string& destino, int64_t tamanho, std::string_view data,
                            WideStringView pasta, WideStringView nome);
// A última linha de "listar": quantos arquivos e quantos bytes.
std::string LinhaDoTotal(int64_t arquivos, int64_t bytes);

// Caminho nativo digitado -> caminho do programa (Z:\...).
WideString CaminhoDoUsuario(const std::string& nativo);

// Pasta temporária própria (nativa), apagada com o conteúdo no fim (também numa
// saída forçada pela interrupção).
class TPastaTemporariaCli {
  public:
    TPastaTemporariaCli();
    ~TPastaTemporariaCli();
    TPastaTemporariaCli(const TPastaTemporariaCli&) = delete;
    TPastaTemporariaCli& operator=(const TPastaTemporariaCli&) = delete;
    const std::string& Nativa() const { return pPasta; }

  private:
    std::string pPasta;
    std::unique_ptr<interrupcao::TLimpezaForcada> pLimpeza;
};
