// TKAPTapeReader: o motor de restauração das fitas. Abre o drive pelo objeto de
// fita, confere que a fita é do produto, percorre-a uma vez listando os volumes
// (cabeçalho e, quando há, o registro do diretório) e restaura arquivo a arquivo:
// dados guardados pelas threads de leitura e gravação, dados comprimidos por
// software pelo descompressor, na thread principal. Volumes em várias fitas:
// MultiFita.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/RegrasDeCaminho.h"
#include "interacao/Perguntas.h"
#include "nucleo/NomeNoDestino.h"
#include "nucleo/SaidaDeEntrada.h"
#include "platform/BackupStreams.h"
#include "tape/device/FitaKAP.h"
#include "tape/format/CabecalhoDoVolume.h"
#include "tape/format/DiretorioDoVolume.h"
#include "tape/format/LeitorDeBlocosDaFita.h"

class TKAPThread;
class TInteracao;
class TJanelaPesquisa;

class TKAPTapeReader : public TFonteDeBlocosDeFita {
  public:
    // Abre o drive driveNumber com blockSize, valida a fita e a percorre. Pedidos
    // de fita, perguntas e progresso passam pela porta. waitForm (pode ser nula)
    // mostra as mensagens e permite cancelar (EUserCancel). O slot da biblioteca
    // não é usado pela restauração.
    TKAPTapeReader(WideString _nomeDrive, uint16_t _slotCorrente, int32_t driveNumber,
                   uint32_t blockSize, TInteracao& porta, TJanelaPesquisa* waitForm = nullptr);
    ~TKAPTapeReader() override;
    TKAPTapeReader(const TKAPTapeReader&) = delete;
    TKAPTapeReader& operator=(const TKAPTapeReader&) = delete;

    // Listas a partir de 1; fora da lista: EFind.
    TBVHeader& BVHeaderEntry(size_t index) const;
    TBVDirReader& BVDirEntry(size_t index) const;
    size_t BVHeaderCount() const { return pBVHeaderList.size(); }
    size_t BVDirCount() const { return pBVDirList.size(); }

    // Lê de novo o diretório do volume, agora com as entradas.
    void ReadBVDirEntries(size_t bvIndex);
    // Volume particionado: garante o diretório (com entradas) na lista, pedindo a
    // última fita quando ele não está nesta. leuArquivosVolume: leu de outra fita.
    void ReadPartitionedBVDirEntry(size_t bvIndex, bool& leuArquivosVolume);

    void BeginRestoring(size_t bvIndex);
    // Restaura um arquivo; devolve o tamanho original (também quando o usuário
    // recusou sobrescrever). Um nome guardado com ".." ou que sairia da pasta de
    // destino não é gravado: EPathError.
    int64_t RestoreFile(const WideString& fileName, const WideString& destinationPath,
                        bool restaurarTodos, bool restaurarPastas, bool restaurarACLs);
    // Devolve quantas pastas não puderam ser criadas (o usuário disse para seguir).
    int64_t RestoreDirectories(const WideString& pathDestino, bool& simParaTodos);
    void RestoreDirectoriesAtribs(const WideString& pathDestino);
    void EndRestoring() {}

    // TFonteDeBlocosDeFita (o leitor de blocos lê por aqui).
    uint32_t LeBlocoDaFita(uint8_t* buffer, uint32_t length, uint32_t& lidos) override;
    int32_t TamanhoDoBloco() override { return pKAPTape->BlockSize(); }
    int64_t PosicaoCorrente() override { return pKAPTape->GetCurrentPos(); }
    int32_t NumeroDaFitaCorrente() override { return pCurrentTapeNumber.load(); }
    TBVReaderOperation OperacaoCorrente() override { return pCurrentOperation.load(); }
    // O bloco de fim de partição: pede a próxima fita do volume (pode rodar na
    // thread de leitura) e volta com ela no primeiro bloco de dados.
    void ProximaFitaParticionamento(TKAPThread* _kapThread) override;

    TKAPTape_KAP& Tape() { return *pKAPTape; }
    int64_t CurrentPos() const { return currentPos; }
    // Quantos comandos de posicionamento a restauração deu (para conferir a ordem da fita).
    int ComandosDePosicionamento() const { return pPosicionamentos; }
    // Texto da espera em curso (sem janela de espera ele só fica guardado).
    const WideString& MensagemDeEspera() const { return pMensagemDeEspera; }

    // O que o último arquivo restaurado com êxito perdeu (fluxos alternativos,
    // segurança) na gravação de backup.
    const plataforma::PerdasDoBackup& PerdasDoUltimoArquivo() const { return pPerdasDoUltimo; }

    // O nome do drive que o coordenador deu.
    const WideString& NomeDrive() const { return nomeDrive; }
    // Arquivos guardados de até este tamanho são copiados pela thread principal, sem
    // as duas threads; -1 (o padrão): os que cabem num espaço do anel.
    void DefineCopiaNaMesmaThreadAte(int64_t bytes) { pCopiaNaMesmaThreadAte = bytes; }
    // Onde os arquivos restaurados vão (o coordenador escolhe; padrão: no disco). A
    // fábrica vive mais que a restauração.
    void DefineSaidas(TFabricaDeSaidas& saidas) { pSaidas = &saidas; }
    // Avisado de cada pasta que falhou na criação das pastas.
    void DefineAoFalharPasta(TAoFalharPasta aviso) { pAoFalharPasta = std::move(aviso); }
    // Arquivos que o usuário não quis sobrescrever (pulados, contados como restaurados).
    int64_t NaoSobrescritos() const { return pNaoSobrescritos; }
    // Aplicar às pastas os dados de segurança (escolha do usuário; padrão: sim).
    void SetFazerBackupACL(bool fazer) { pFazerBackupACL = fazer; }

  private:
    // Varredura.
    void BuildVolumeList();
    bool LeUmVolume();  // false: a varredura acabou
    std::unique_ptr<TBVHeader> ReadBVHeader();
    std::unique_ptr<TBVDirReader> ReadBVDir(bool readEntries);
    bool IsAtEndPartition();
    std::unique_ptr<TTapeBlockReader> NovoLeitorDeBlocos();
    void MostraEspera(const WideString& mensagem);
    void AtualizaEspera();
    void Posiciona(int64_t pos);

    // Restauração.
    TBVDirEntryReader& FindBVDirEntry(const WideString& name);
    TBVDirEntryReader* NextFileEntry();
    void AdvanceCurrentPos(int64_t bytes);
    void PosicionaNoArquivo(const TBVDirEntryReader& entry);
    bool ConfirmaSobrescrita(const WideString& dest, const TBVDirEntryReader& entry);
    // O fim de um arquivo restaurado: a CRC dos bytes entregues à saída (crc) errada
    // fica com o arquivo (com as datas quando temposAntesDaCrc: os guardados sem
    // compressão as recebem antes da conferência) e lança EDCLCRC; senão datas,
    // atributos, o arquivo no lugar e as perdas dele guardadas.
    // A entrada, como a saída a recebe (destino, fluxo de backup, tamanho original).
    TEntradaDaSaida EntradaDaSaida(const TBVDirEntryReader& entry, const WideString& dest,
                                   bool restaurarACLs) const;
    void ConcluiArquivo(TSaidaDeEntrada& saida, const TBVDirEntryReader& entry, uint32_t crc,
                        bool temposAntesDaCrc);
    void CopyTapeToFileThread(const TBVDirEntryReader& entry, const WideString& destinationPath,
                              const WideString& relName, bool restaurarACLs, int64_t& flagBytes);
    void CopiaNaMesmaThread(const TBVDirEntryReader& entry, TSaidaDeEntrada& saida,
                            const WideString& dest, uint32_t pedaco, int64_t& flagBytes);
    void UncompressTapeToFile(uint8_t algorithm, const TBVDirEntryReader& entry,
                              const WideString& destinationPath, const WideString& relName,
                              bool restaurarACLs, int64_t& flagBytes);
    // Janela de progresso: total; false quando o usuário pediu para parar.
    bool UpdateProgress(int64_t total);
    // Falha de uma pasta: pergunta se continua (false: Não).
    bool ContinuaComPasta(const WideString& pasta, const WideString& detalhe, bool& simParaTodos);
    void SetDirectoryAttributes(const WideString& folder, const WideString& destinationPath,
                                TResultTratamentoUnidadeUNC tuu);
    void RestoreDirectoriesACL(const WideString& pathDestino, bool onlyExisting);
    std::vector<const TBVDirEntryReader*> Pastas() const;

    // Várias fitas.
    bool PedeFita(TPedidoDeFita pedido, TKAPThread* thread);
    template <class Verificacao>
    void PedeAteServir(TPedidoDeFita pedido, TKAPThread* thread, Verificacao&& verifica);
    void CheckNextTape();
    void CheckLastTape(size_t index);
    void FindVolumeOnTape(size_t index, uint16_t tapeNumber);
    void ReadLastTapeBVDir();
    void AskForTape(size_t index, uint16_t tapeNumber);

    std::atomic<uint16_t> pCurrentTapeNumber{1};
    std::atomic<TBVReaderOperation> pCurrentOperation{_ReadingBVHeader};
    WideString nomeDrive;
    TInteracao& pPorta;
    bool pSobrescreverTodos = false;
    // A última pergunta de sobrescrita aceitou substituir um arquivo que estava lá.
    bool pSubstituiExistente = false;
    bool pFazerBackupACL = true;
    int64_t pCopiaNaMesmaThreadAte = -1;
    std::vector<uint8_t> pBufferDaCopia;  // o pedaço da cópia na thread principal
    TTapeBlockReader::TBlocoCompartilhado pFimDeParticao;  // de NovoLeitorDeBlocos
    // FindBVDirEntry: o nome de cada entrada do diretório pIndiceDe e a sua posição.
    std::unordered_map<WideString, size_t> pIndiceDosNomes;
    const TBVDirReader* pIndiceDe = nullptr;

    std::unique_ptr<TKAPTape_KAP> pKAPTape;
    std::vector<std::unique_ptr<TBVHeader>> pBVHeaderList;
    std::vector<std::unique_ptr<TBVDirReader>> pBVDirList;
    int64_t currentPos = 0;
    int64_t currentTapePosFirstFile = 0;
    TBVDirReader* extractingBVDir = nullptr;
    size_t extractingBVDirIndex = 0;
    size_t currentFileBVDirEntry = 0;
    TJanelaPesquisa* waitForm = nullptr;
    int pPosicionamentos = 0;
    WideString pMensagemDeEspera;
    TSaidasNoDisco pSaidasNoDisco;
    TFabricaDeSaidas* pSaidas = &pSaidasNoDisco;
    TAoFalharPasta pAoFalharPasta;
    int64_t pNaoSobrescritos = 0;
    TPastasDoDestino pPastas;  // as pastas dos arquivos restaurados, conferidas uma vez
    plataforma::PerdasDoBackup pPerdasDoUltimo;
};

// Texto dos pedidos de fita (N em decimal).
WideString TextoPedeFita(uint16_t n);
WideString TextoFitaErrada(uint16_t n);
WideString TextoPedeUltimaFita();
WideString TextoUltimaFitaErrada();
