// Como o motor acha os registros do fim e o início do diretório central.
#pragma once

#include "zip/EndCentralDirectory.h"
#include "zip/PartesEDiscos.h"

// Procura o registro de fim a partir do fim do arquivo aberto (28 bytes antes,
// depois 22). Não achando, o arquivo não é o último disco: pede o último e
// recomeça (recusa: EUserCancel). EFileRead e outros erros vão a quem chamou.
// Preenche fim e info.
void ProcuraEndCentralDirectory(plataforma::Arquivo& zipFile, const WideString& zipFileName,
                                TEndCentralDirectory& fim, TEndCentralDirectoryRestoreInfo& info,
                                TInteracao& porta);

// Lê o localizador (48 bytes antes do fim) e o fim ZIP64 para onde ele aponta;
// se ali não houver o registro, procura a assinatura adiante até o fim do
// arquivo. Troca os seis valores de info pelos do fim ZIP64.
void LeEndCentralDirectory64(plataforma::Arquivo& zipFile, const WideString& zipFileName,
                             TEndCentralDirectoryRestoreInfo& info);

// Vai ao início do diretório central ("FindCentralDir"): pede o disco de início
// quando não é o último, posiciona e confere o disco pelo começo da primeira
// entrada: disco que acaba logo ali é pedido de novo (em discos, até o usuário
// recusar; numa parte, desiste na segunda tentativa com EDCLEOD); outra coisa que
// não uma entrada: EDCLExplode. Disco de início depois do último: EDCLExplode.
// Depois disto o disco atual é o de início, posicionado na primeira entrada.
void FindCentralDir(TLeitorDeDiscos& discos, const TEndCentralDirectoryRestoreInfo& info);
