// TZIPFile: abre um backup ZIP do K.A.P Backup, lê os registros do fim e o
// diretório central inteiro, lista as entradas e restaura membros e pastas (datas,
// atributos, dados de segurança), perguntando pela porta de interação.
//
// Uso: criar, BeginExtracting, ZIPDirectory, ExtractFile por entrada escolhida,
// ExtractDirectories ou RestoreDirectoriesAtribs, EndExtracting. Tudo na thread da
// interface; o arquivo fica aberto até o objeto ser liberado.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Texto.h"
#include "foundation/Utilitarios.h"
#include "interacao/Interacao.h"
#include "interacao/Perguntas.h"
#include "nucleo/Descompressao.h"
#include "nucleo/NomeNoDestino.h"
#include "nucleo/SaidaDeEntrada.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"
#include "zip/CentralDirectoryEntry.h"
#include "zip/EndCentralDirectory.h"
#include "zip/ListaZip.h"
#include "zip/PartesEDiscos.h"

enum TZIPDirectoryMode { _AllEntries, _OnlyFiles, _OnlyDirs };

class TDataDescriptor64;
class TLeituraAdiantada;
struct TMembroAdiantado;

class TZIPFile {
  public:
    // Abre o arquivo para leitura: não existe, EFileExists; não abre, EFileOpen.
    TZIPFile(const WideString& fileName, TInteracao& porta);
    ~TZIPFile();
    TZIPFile(const TZIPFile&) = delete;
    TZIPFile& operator=(const TZIPFile&) = delete;

    // Lê os registros do fim e o diretório central (pode pedir discos). Em falha o
    // diretório é liberado e a exceção segue.
    void BeginExtracting();
    bool BackupACL() const;

    // A listagem no modo pedido (guardada enquanto o modo não muda).
    const TListaZIPEntry& ZIPDirectory(int64_t& filesCount, int64_t& filesSize,
                                       TZIPDirectoryMode zipDirectoryMode);
    // A primeira entrada de nome igual (com "/" trocado por "\"); nenhuma: EFind.
    TCentralDirectoryEntry* FindCentralDirectoryEntry(const WideString& name);

    // A ordem em que ExtractFile vai receber as entradas (as escolhidas, todas ou
    // parte): enquanto um membro é gravado, os pequenos seguintes são lidos e
    // descomprimidos noutra thread. Depois de SetSenha; sem ela, ou fora da ordem,
    // cada membro é lido na hora.
    void AnunciaOrdem(std::vector<const TCentralDirectoryEntry*> ordem);
    // Restaura um membro; devolve o tamanho original (também quando o usuário não
    // quis sobrescrever). pathDestino termina em "\", ou vazio: o local gravado.
    // Nome que sairia da pasta de destino: EPathError, nada é gravado.
    int64_t ExtractFile(const WideString& fileName, const WideString& pathDestino,
                        bool restaurarPastas, TCentralDirectoryEntry* _centralDir = nullptr);
    // O que o último membro restaurado com êxito perdeu (fluxos alternativos,
    // segurança) na gravação de backup.
    const plataforma::PerdasDoBackup& PerdasDoUltimoArquivo() const { return pPerdasDoUltimo; }
    void ExtractFiles(const std::vector<WideString>& filesList, const WideString& pathDestino,
                      bool restaurarPastas);
    // Cria as pastas de todas as entradas de pasta, com atributos, datas e segurança.
    // Devolve quantas não puderam ser criadas (o usuário disse para seguir); "Não"
    // na pergunta de continuar relança a exceção.
    int64_t ExtractDirectories(const WideString& pathDestino, bool& simParaTodos);
    // Dá às pastas que existem no destino os atributos, datas e segurança gravados.
    void RestoreDirectoriesAtribs(const WideString& pathDestino);
    void EndExtracting();

    bool CompressingCancelled() const;

    // Do fim do arquivo e do diretório central (depois de BeginExtracting).
    bool PathCompleto() const { return pPathCompleto; }
    bool PodeConterDuplicados() const { return pPodeConterDuplicados; }
    bool TemSenha() const { return pTemSenha; }  // algum membro é cifrado
    bool ZipPart() const { return zipPart; }
    // A senha dos membros cifrados: quem coordena pergunta ao usuário e a define.
    const WideString& Senha() const { return pSenha; }
    // Descarta a ordem anunciada (a leitura adiantada usava a senha anterior).
    void SetSenha(const WideString& senha);
    // Onde os membros restaurados vão (o coordenador escolhe; padrão: no disco). A
    // fábrica vive mais que as extrações.
    void DefineSaidas(TFabricaDeSaidas& saidas) { pSaidas = &saidas; }
    // Avisado de cada pasta que falhou na criação das pastas.
    void DefineAoFalharPasta(TAoFalharPasta aviso) { pAoFalharPasta = std::move(aviso); }
    // Arquivos que o usuário não quis sobrescrever (pulados, contados como restaurados).
    int64_t NaoSobrescritos() const { return pNaoSobrescritos; }
    // O último membro lido tem tamanhos ZIP64 (descritor de dados de 20 bytes).
    bool RestArqCorrente64() const { return restArqCorrente64; }

  private:
    plataforma::PerdasDoBackup pPerdasDoUltimo;
    TSaidasNoDisco pSaidasNoDisco;
    TFabricaDeSaidas* pSaidas = &pSaidasNoDisco;
    TAoFalharPasta pAoFalharPasta;
    int64_t pNaoSobrescritos = 0;
    TLeitorDeDiscos Discos();
    // O disco n tem, onde o diretório central diz, o cabeçalho local do primeiro
    // membro que começa nele (nenhum: nada a conferir); volta ao começo do disco.
    bool DiscoDesteBackup(uint32_t n, TFonteZip& disco) const;
    void LeDiretorioCentral(TJanelaPesquisa& janela);
    void ReadLocalFileHeader(const TCentralDirectoryEntry& entry);
    // A CRC e o tamanho restaurados contra o descritor e o diretório central.
    void ConfereDescritor(const TCentralDirectoryEntry& entry, const TDataDescriptor64& descritor,
                          uint32_t crc, int64_t gravados, const WideString& fileName) const;
    // Lança a exceção de um membro que parou com status (nada quando Concluida);
    // erroDaFonte: o código do sistema de um erro de leitura.
    void FalhaDoMembro(TStatusDecodificacao status, uint32_t erroDaFonte, TSaidaDeEntrada& saida,
                       const WideString& fileName) const;
    // O membro que a leitura adiantada já leu, ou nulo.
    std::unique_ptr<TMembroAdiantado> RetiraAdiantado(const TCentralDirectoryEntry& entry);
    TPastasDoDestino pPastas;  // a pasta do último arquivo extraído já existe
    void SetDirectoryAttributes(const WideString& folder, const WideString& base);
    // Nome de destino de cada entrada de pasta, na ordem do diretório.
    std::vector<WideString> NomesDasPastas(const WideString& pathDestino) const;
    // Pergunta de continuar para uma pasta; false: o usuário disse Não.
    bool ContinuaComPasta(const WideString& pasta, const WideString& detalhe, bool& simParaTodos);
    bool ConfirmaSobrescrita(const WideString& arquivoOriginal, const WideString& arquivoNovo,
                             TDateTime dataNovo, int64_t tamanhoNovo);

    WideString pZipFileName;
    bool pPathCompleto = false;
    bool pPodeConterDuplicados = false;
    WideString pSenha;
    bool pTemSenha = false;
    bool pUnicodeStr = false;
    bool zipPart = false;
    uint32_t numUltimoPartZip = 0;
    uint16_t compressionMethod = 10;
    uint32_t numberOfCurrentDisk = 0;
    bool pSobrescreverTodos = false;
    // A última pergunta de sobrescrita aceitou substituir um arquivo que estava lá.
    bool pSubstituiExistente = false;
    bool restArqCorrente64 = false;

    TInteracao& porta;
    plataforma::Arquivo zipFileHandle;
    TBufferDeLeitura pBufferLeitura;  // das leituras de zipFileHandle pelo leitor de discos
    // As entradas por valor, numa só área, com os nomes na forma do sistema ("\"):
    // os endereços e os nomes que a listagem guarda (pCentralDir, pPath, pName)
    // valem do fim da leitura até EndExtracting.
    std::vector<TCentralDirectoryEntry> centralDirectoryList;
    std::unique_ptr<TEndCentralDirectory> endCentralDirectory;
    TEndCentralDirectoryRestoreInfo endCentralDirectoryRestoreInfo;
    TZIPDirectoryMode lastZipDirectoryMode = _AllEntries;
    std::unique_ptr<TListaZIPEntry> zipEntryList;
    // Por último: a thread lê as entradas acima e termina antes delas.
    std::unique_ptr<TLeituraAdiantada> pAdiantada;
    uint32_t pDiscoAdiantado = 0;  // o disco aberto quando a ordem foi anunciada
};

// Data e hora DOS (hora local) -> FILETIME (UTC).
plataforma::FileTime FileTimeDeDOS(uint16_t data, uint16_t hora);
