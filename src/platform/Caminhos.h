// Caminhos do programa (Windows) <-> caminhos nativos.
//
// Dentro do programa todo caminho é Windows. Só no último momento a camada de
// plataforma o traduz. No POSIX, a unidade Z: é a raiz nativa "/", outras letras
// e compartilhamentos só existem quando a seção [UNIDADES] do KAP.ini os mapeia.
// Os nomes que um backup grava (o local original) só vão a uma unidade ou a um
// compartilhamento que [UNIDADES] mapeia, Z: inclusive (RaizMapeada).
// No Windows o caminho do programa já é o nativo: letras de unidade e
// compartilhamentos valem como estão, e [UNIDADES] não é consultada (a tabela
// existe, mas nenhuma tradução a lê). Prefixos "\\?\" e "\\?\UNC\" são
// entendidos nos dois.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"

namespace plataforma {

// Tabela de unidades e compartilhamentos mapeados. Estado do processo:
// estado::ReiniciaTudo() (ou Reinicia()) a esvazia.
class MapaDeUnidades : public estado::Reiniciavel {
  public:
    static MapaDeUnidades& Global();
    // letra: 'A'..'Z'; pasta nativa absoluta. Z: é sempre a raiz "/": mapeá-la só
    // a libera para os nomes gravados num backup.
    void DefineUnidade(char16_t letra, const std::string& pastaNativa);
    // compartilhamento: "\\servidor\pasta" (sem barra final).
    void DefineCompartilhamento(const WideString& compartilhamento, const std::string& pastaNativa);
    void Reinicia() override;
    // Pasta nativa da letra ou do compartilhamento; vazio quando não mapeado.
    std::string PastaDaUnidade(char16_t letra) const;
    std::string PastaDoCompartilhamento(const WideString& compartilhamento) const;
    // Mapeados pela tabela (Z: só quando definida nela).
    bool UnidadeMapeada(char16_t letra) const;
    bool CompartilhamentoMapeado(const WideString& compartilhamento) const;
    // As unidades ("C:\") e os compartilhamentos ("\\srv\pasta") mapeados, na forma do
    // programa (Z: não entra: é a raiz).
    std::vector<WideString> Mapeados() const;

  private:
    std::map<char16_t, std::string> pUnidades;
    std::map<WideString, std::string> pCompartilhamentos;  // chave em maiúsculas
};

// O caminho com "\" no lugar de "/" e sem o prefixo longo: "\\?\C:\a" -> "C:\a",
// "\\?\UNC\srv\sh\a" -> "\\srv\sh\a".
WideString SemPrefixoLongo(const WideString& caminho);

// Traduz um caminho do programa; devolve 0 e o caminho nativo (UTF-8), ou o
// código de erro: 3 (unidade não mapeada ou caminho relativo), 53
// (compartilhamento não mapeado), 123 (nome com caractere que o nativo não
// aceita). No Windows o nativo é o mesmo caminho, sem o prefixo longo e com "\"
// no lugar de "/" ("\\?\UNC\srv\sh\a" -> "\\srv\sh\a"); só os relativos falham (3).
uint32_t CaminhoNativo(const WideString& caminho, std::string& nativo);

// Quem deu o caminho: uma pessoa (digitado, escolhido num diálogo, argumento do
// kap-restaura-cli) ou um backup (o local original gravado nele).
enum class OrigemDoCaminho { Pessoa, Backup };

// A raiz do caminho (a unidade "x:" ou o compartilhamento "\\servidor\pasta")
// leva ao disco para quem o deu. No POSIX: as unidades e os compartilhamentos que
// [UNIDADES] mapeia; Z:, a raiz nativa, vale sem mapa só para uma pessoa (um backup
// que grava Z:\ não escreve em qualquer lugar de "/" sem que o usuário o libere).
// No Windows, toda unidade e todo compartilhamento: o local original é a unidade
// de verdade. Sem unidade nem compartilhamento (relativo, "\pasta"): false.
bool RaizMapeada(const WideString& caminho, OrigemDoCaminho origem);

// Caminho nativo (UTF-8; absoluto ou relativo à pasta atual) na forma do programa:
// Z:\... no POSIX, o caminho absoluto no Windows; "." e ".." são resolvidos só
// pelo texto (sem seguir links), e a barra final sai (menos na raiz).
WideString CaminhoDoPrograma(const std::string& nativo);

}  // namespace plataforma
