// A chamada de gravação de backup (fluxos de backup do Windows).
//
// Um backup de arquivo é uma sequência de registros: identificador (u32),
// atributos (u32), tamanho (u64), tamanho do nome em bytes (u32), o nome em
// UTF-16 e os dados; tudo little-endian, sem alinhamento. O contexto recebe
// pedaços quaisquer (cortados em qualquer byte) e percorre os registros, com as
// mesmas verificações nos dois sistemas: nenhum tamanho declarado aloca memória
// sem limite; um cabeçalho malformado (nome de tamanho ímpar ou grande demais,
// bloco esparso sem deslocamento, deslocamento negativo) ou dados além do limite
// do arquivo respondem 13 e o erro fica: o contexto só responde 13 até ser
// descartado.
//
// No Windows, os bytes conferidos vão à chamada do sistema (BackupWrite), que
// aplica tudo; quando o sistema não a oferece (responde 50 ou 120 a uma primeira
// chamada vazia), o contexto passa a aplicar ele mesmo os dados e os blocos esparsos,
// e os fluxos alternativos e a segurança contam como perdidos. No POSIX a chamada
// é emulada, registro a registro:
//  - dados (1): o conteúdo do arquivo, em sequência desde o início;
//  - bloco esparso (9): os dados começam com o deslocamento (i64) em que os
//    bytes seguintes vão; um bloco vazio só estende o arquivo até lá. Os buracos
//    nunca são gravados como zeros. Sem o tamanho original do arquivo (limite),
//    o primeiro buraco de 64 KiB ou mais prova que o sistema de arquivos guarda
//    buracos sem gastar espaço; se não guarda (FAT), o fluxo responde
//    kSemArquivosEsparsos (665): o backup está certo, o destino é que não serve;
//  - fluxo alternativo (4), nome ":nome:$DATA": até 64 KiB − 1, vira o atributo
//    estendido "user.DosStream.nome:$DATA" com os dados e um zero no fim (como o
//    Samba); maior, ou quando o atributo não é aceito (sem espaço, sem atributos
//    estendidos), vai para o arquivo "NOME:nome" ao lado do arquivo
//    (FluxosEmArquivos.h), gravado à medida que chega;
//  - segurança (3), só com o processamento de segurança ligado: os bytes do
//    descritor, intactos, no atributo estendido "user.KAP.Seguranca";
//  - os demais são pulados.
// O fluxo alternativo ou a segurança que não coube em lugar nenhum fica em
// Perdas(): o arquivo foi restaurado sem eles. Os bytes do próprio arquivo saem
// sempre exatos.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Arquivos.h"
#include "platform/FluxosEmArquivos.h"

namespace plataforma {

namespace fluxo {
inline constexpr uint32_t kDados = 1;
inline constexpr uint32_t kAtributosEstendidos = 2;
inline constexpr uint32_t kSeguranca = 3;
inline constexpr uint32_t kAlternativo = 4;
inline constexpr uint32_t kLink = 5;
inline constexpr uint32_t kEsparso = 9;
inline constexpr uint32_t kTamanhoCabecalho = 20;
inline constexpr uint32_t kMaiorNome = 1024;           // bytes (512 caracteres)
inline constexpr uint32_t kMaiorAtributo = 64 * 1024;  // limite do Linux para um valor
// Sem o tamanho original, um buraco deste tamanho ou maior prova o sistema de arquivos.
inline constexpr uint64_t kBuracoQueSeProva = 64 * 1024;
inline constexpr const char* kXattrSeguranca = "user.KAP.Seguranca";
inline constexpr const char* kPrefixoXattrFluxo = "user.DosStream.";
}  // namespace fluxo

// O nome curto de um fluxo alternativo de dados (":nome:$DATA" -> "nome"); vazio
// quando não é um fluxo de dados com nome.
WideString NomeCurtoDoFluxo(const WideString& nomeDoFluxo);
// Nome do atributo estendido de um fluxo alternativo (":nome:$DATA" ->
// "user.DosStream.nome:$DATA"); vazio quando o nome não serve.
std::string NomeXattrDoFluxo(const WideString& nomeDoFluxo);

// O que a gravação de backup não conseguiu guardar de um arquivo cujos bytes
// saíram exatos.
struct PerdasDoBackup {
    bool seguranca = false;          // os dados de segurança
    std::vector<WideString> fluxos;  // fluxos alternativos, pelo nome curto (ou o gravado)
    bool Alguma() const { return seguranca || !fluxos.empty(); }
};

// O que a chamada do sistema guarda entre as gravações (Windows: o contexto de
// BackupWrite, liberado com "abortar"); nunca existe no POSIX.
class ChamadaDeBackupDoSistema;
struct LiberaChamadaDeBackup {
    void operator()(ChamadaDeBackupDoSistema* chamada) const;
};

// Contexto por arquivo (ou pasta) aberto: o estado entre as chamadas. Como na
// chamada do sistema, o arquivo vem em cada chamada (o contexto não guarda o
// arquivo, então mover o arquivo ou o contexto é seguro). Movível; destruir o
// contexto libera o que o sistema guardava (como Aborta).
class ContextoBackupWrite {
  public:
    ContextoBackupWrite() = default;

    // Como a gravação de backup: consome os bytes, responde 0 ou o código do erro;
    // consumidos diz quantos bytes foram aplicados antes de parar. Um arquivo
    // fechado responde 6.
    uint32_t Grava(const Arquivo& arquivo, const void* dados, uint32_t n, uint32_t& consumidos,
                   bool processarSeguranca);
    // Só confere os registros, sem arquivo (o teste de um backup): os mesmos erros
    // de Grava para um fluxo malformado, e nada é aplicado nem gravado (nem fluxos
    // alternativos, nem segurança). Um contexto usa só uma das duas.
    uint32_t Confere(const void* dados, uint32_t n, uint32_t& consumidos);
    // Em Confere: recebe os bytes do conteúdo do arquivo (dados e blocos esparsos)
    // com a posição deles no arquivo, como seriam aplicados (a comparação com um
    // arquivo no disco).
    using ObservadorDosDados =
        std::function<void(const uint8_t* dados, uint32_t n, uint64_t posicao)>;
    void ObservaDados(ObservadorDosDados observador) { pObservador = std::move(observador); }
    // Libera o contexto (como a chamada com "abortar"); depois disso Grava responde 6.
    void Aborta();
    // Se parou entre registros, sem erro: o backup recebido está completo.
    bool Completo() const;
    // O conteúdo do arquivo não passa de limite bytes: dados ou bloco esparso além
    // dele respondem 13, como um cabeçalho malformado.
    // É o tamanho original do arquivo; sem ele, os buracos são provados (acima).
    void DefineLimiteDoArquivo(uint64_t limite) { pLimite = limite; }
    // O caminho (do programa) do arquivo com o nome final: os fluxos alternativos
    // que não vão para atributos estendidos vão para arquivos ao lado dele. Sem
    // isto, esses fluxos se perdem (e contam em Perdas).
    void DefineArquivoDosFluxos(WideString arquivo) { pFluxos.DefineArquivo(std::move(arquivo)); }
    // Depois que o arquivo foi para o lugar: os arquivos dos fluxos tomam os nomes
    // finais (o que não for conta em Perdas). Sem esta chamada, o destrutor os apaga.
    // substitui: o arquivo já existia no destino (os "NOME:FLUXO" dele também são
    // substituídos); false: um "NOME:FLUXO" que já exista é do usuário e fica.
    // O padrão é o de quem ainda não diz se o destino existia.
    void PublicaFluxos(bool substitui);
    // O que não foi guardado até aqui.
    const PerdasDoBackup& Perdas() const { return pPerdas; }

  private:
    enum class Estado { Cabecalho, Nome, Deslocamento, Dados, Erro, Abortado };

    // O percurso dos registros, comum aos sistemas (BackupStreams.cpp).
    uint32_t Consome(const uint8_t* p, uint32_t n, uint32_t& consumidos);
    uint32_t ConsomeCabecalho(const uint8_t* p, uint32_t n, uint32_t& usados);
    uint32_t ConsomeNome(const uint8_t* p, uint32_t n, uint32_t& usados);
    uint32_t ConsomeDeslocamento(const uint8_t* p, uint32_t n, uint32_t& usados);
    uint32_t ConsomeDados(const uint8_t* p, uint32_t n, uint32_t& usados);
    uint32_t IniciaDados();
    void IniciaAlternativo();
    bool AbreArquivoDoFluxo();
    void GuardaAcumulado();
    void Perde(const WideString& fluxo);
    uint32_t ProvaBuracos();
    uint32_t FimDoFluxo();
    uint32_t Falha(uint32_t codigo);

    // O que cada sistema faz (posix/, win32/): a gravação conferida, e o que o
    // percurso acha quando aplica: os bytes de dados em posicao, o arquivo
    // estendido até tamanho, o atributo estendido com o acumulado (false: não
    // aceito), se fluxos podem ir para arquivos, o espaço ocupado no disco (false:
    // não se sabe).
    uint32_t GravaNoSistema(const uint8_t* p, uint32_t n, uint32_t& consumidos);
    uint32_t GravaDados(const uint8_t* p, uint32_t n, uint64_t posicao);
    uint32_t EstendeAte(uint64_t tamanho);
    bool GravaAtributo();
    bool FluxosEmArquivosNoSistema() const;
    bool OcupadoNoDisco(uint64_t& bytes) const;

    IdentificadorNativo pIdentificador = kSemIdentificador;  // o arquivo da chamada em curso
    bool pVigiado = false;                                   // pelas falhas injetadas
    bool pProcessarSeguranca = false;
    Estado pEstado = Estado::Cabecalho;
    uint32_t pCodigoErro = 0;
    // Registro em curso.
    std::array<uint8_t, fluxo::kTamanhoCabecalho> pCabecalho{};
    uint32_t pNoCabecalho = 0;
    uint32_t pId = 0;
    uint64_t pRestante = 0;  // bytes de dados que faltam do registro
    uint32_t pTamanhoNome = 0;
    std::vector<uint8_t> pNome;
    std::array<uint8_t, 8> pBytesDeslocamento{};
    uint32_t pNoDeslocamento = 0;
    uint64_t pPosicao = 0;          // onde o próximo byte de dados vai no arquivo
    uint64_t pPosicaoDosDados = 0;  // fim do fluxo de dados (id 1) até agora
    uint64_t pFim = 0;              // fim do conteúdo já aplicado (dados e blocos)
    uint64_t pLimite = UINT64_MAX;  // o conteúdo do arquivo não passa daqui
    bool pBuracosProvados = false;  // o sistema de arquivos guarda buracos
    // Para onde vão os bytes do registro em curso (fluxo alternativo ou segurança).
    enum class Guarda { Nada, Acumula, Arquivo };
    Guarda pGuarda = Guarda::Nada;
    WideString pNomeCurto;
    std::string pNomeXattr;
    std::vector<uint8_t> pAcumulado;
    FluxosEmArquivos pFluxos;
    PerdasDoBackup pPerdas;
    // Windows: a chamada do sistema, e se o próprio contexto aplica os registros
    // (o sistema não oferece a chamada). O POSIX sempre aplica.
    std::unique_ptr<ChamadaDeBackupDoSistema, LiberaChamadaDeBackup> pSistema;
    bool pAplica = true;
    bool pSemChamadaDoSistema = false;
    ObservadorDosDados pObservador;
};

// A chamada inteira, no formato da gravação de backup do sistema: o contexto é
// criado na primeira chamada e liberado pela chamada com abortar.
uint32_t BackupWrite(const Arquivo& arquivo, const void* dados, uint32_t n, uint32_t& consumidos,
                     bool abortar, bool processarSeguranca,
                     std::unique_ptr<ContextoBackupWrite>& contexto);

}  // namespace plataforma
