// Páginas de ajuda: a pasta "WebHelp" ao lado do executável, aberta no navegador
// padrão da área de trabalho como um processo à parte (não se espera por ele).
#pragma once

#include <cstdint>
#include <string>

#include "base/Texto.h"
#include "foundation/Utilitarios.h"

class QWidget;

inline const char16_t* const kSemHelpDeContexto = u"SAC_SEM_HELP_DE_CONTEXT";

// O programa do navegador padrão, tirado do comando registrado para http: até o
// primeiro ".exe" (sem os argumentos dele) e sem aspas.
WideString NavegadorPadrao();

// A página: "WebHelp\kap.htm" nos tipos 3 e 11; senão a do contexto (vazia com
// SAC_SEM_HELP_DE_CONTEXT: o navegador recebe a pasta do programa).
WideString PaginaDaAjuda(int32_t tipo, const WideString& contexto);

// A linha de comando: navegador entre aspas, o parâmetro dos navegadores
// "Chrome", e o caminho completo da página como UM argumento.
WideString LinhaDeComandoDaAjuda(int32_t tipo, const WideString& contexto,
                                 const WideString& pastaDoPrograma, const WideString& navegador);

// Abre a página no navegador. Linha longa demais só fica no KAP.log ("Erro em
// AbreHelp()"). Devolve o processo iniciado (vazio se não
// iniciou); ninguém precisa esperar por ele.
TInformacaoProcesso AbreHelp(int32_t tipo, const WideString& contexto);

// Quando o navegador não pôde ser iniciado: o que faltou e a página (nativa) que
// se pode abrir à mão.
WideString MensagemAjudaSemNavegador(const WideString& navegador, const std::string& pagina);

// A ajuda de uma janela (tipo 1): se o navegador não inicia, a mensagem acima numa
// caixa de aviso sobre a janela.
void AbreAjudaNaJanela(QWidget* janela, const WideString& contexto);
