// Arquivos INI com as regras das funções de perfil do Windows.
//
// Nomes de seção e de chave sem diferença de caixa; a primeira ocorrência vale;
// brancos em volta de chave e valor são tirados, e também aspas que cercam o
// valor; linhas que começam com ";" são comentários; CR LF ou LF. Gravar cria o
// arquivo que falta, acrescenta a seção nova no fim do arquivo e a chave nova no
// fim da sua seção, e mantém o fim de linha que o arquivo já usa (CR LF num
// arquivo novo). O texto é lido em UTF-8 (ou Windows-1252 quando não é UTF-8
// válido) e gravado em UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Texto.h"

namespace plataforma {

using ParIni = std::pair<WideString, WideString>;  // chave, valor

// O conteúdo de um arquivo INI na memória, linha a linha, preservado ao gravar.
class ConteudoIni {
  public:
    static ConteudoIni DeBytes(std::string_view bytes);
    std::string ParaBytes() const;

    std::optional<WideString> Le(WideStringView secao, WideStringView chave) const;
    std::vector<ParIni> LeSecao(WideStringView secao) const;
    void Grava(WideStringView secao, WideStringView chave, WideStringView valor);

  private:
    std::vector<WideString> pLinhas;
    bool pCrLf = true;
};

// Arquivo no disco (caminho do programa). 0 ou o código de erro do sistema;
// um arquivo que não existe é lido como vazio.
uint32_t LeValorIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                    std::optional<WideString>& valor);
uint32_t LeSecaoIni(const WideString& arquivo, const WideString& secao, std::vector<ParIni>& pares);
uint32_t GravaValorIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                       const WideString& valor);

// GetPrivateProfileString / GetPrivateProfileInt: padrão quando a chave falta
// (ou, no inteiro, quando o valor é vazio); o inteiro lê o sinal e os dígitos
// iniciais (0x para hexadecimal) e vale 0 sem dígitos.
WideString LeTextoIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                      const WideString& padrao);
int32_t LeInteiroIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                     int32_t padrao);
int32_t InteiroDoPerfil(WideStringView valor);

// Por que a pasta de estado não serviu: a pasta tentada (forma do programa; vazia
// quando nem a base existe: XDG_STATE_HOME e HOME vazias ou relativas, LOCALAPPDATA
// vazia) e o código do sistema.
struct FalhaDaPastaDeEstado {
    WideString pasta;
    uint32_t erro = 0;
};

// Onde ficam KAP.ini e logs quando a pasta do programa não aceita gravação:
// no POSIX $XDG_STATE_HOME/kap-restaura (padrão ~/.local/state/kap-restaura), no
// Windows %LOCALAPPDATA%\kap-restaura; criada quando falta, e tem de aceitar
// gravação. Forma do programa, sem barra final; vazio quando não dá (e então o
// motivo em `falha`, quando dada).
WideString PastaAlternativaDeConfiguracao(FalhaDaPastaDeEstado* falha = nullptr);
// A variável de ambiente que escolhe essa pasta (XDG_STATE_HOME; LOCALAPPDATA), e
// as que dão a base dela ("XDG_STATE_HOME e HOME"; "LOCALAPPDATA").
const char* VariavelDaPastaDeEstado();
const char* VariaveisDaBaseDaPastaDeEstado();
// Os logs quando nem a pasta do programa nem a de estado servem: uma pasta
// temporária só deste usuário, a mesma a cada execução (POSIX: $TMPDIR ou /tmp,
// "kap-restaura-UID", criada 0700 e conferida: uma pasta de verdade, do usuário,
// fechada aos outros; Windows: %TEMP%\kap-restaura). Forma do programa, sem barra
// final; vazio quando não dá.
WideString PastaTemporariaDosLogs();
// A pasta (caminho do programa, com ou sem a barra final) existe e aceita criar
// arquivos?
bool PastaAceitaGravacao(const WideString& pasta);

}  // namespace plataforma
