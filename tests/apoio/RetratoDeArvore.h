// O retrato de uma árvore de arquivos, para conferir que nada nela mudou: cada item
// (nome relativo) com o tipo, as permissões, o tempo de
// gravação e o conteúdo; um link é retratado como link (o alvo não é seguido).
#pragma once

#include <filesystem>
#include <map>
#include <string>

using RetratoDeArvore = std::map<std::string, std::string>;

RetratoDeArvore Retrata(const std::filesystem::path& raiz);
// O que mudou de um retrato para o outro (vazio: nada), os primeiros itens só.
std::string Mudancas(const RetratoDeArvore& antes, const RetratoDeArvore& depois);
