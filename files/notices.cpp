#include "files/notices.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos.h"

namespace {

// "mand.2", for any number (one beyond 999 has no file, but the text still names it).
std::string filename(const char* kind, int16_t number) {
  return std::string(kind) + "." + std::to_string(number);
}

// 90000 -> "90 000".
std::string grouped(int32_t n) {
  std::string digits = std::to_string(n < 0 ? -int64_t(n) : int64_t(n));
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
  return n < 0 ? "-" + digits : digits;
}

std::string of_points(int32_t points, int32_t whole) {
  return grouped(points) + " de " + grouped(whole) + " pontos";
}

// Why a file could not be written or read, in the user's words.
const char* reason(int error) {
  switch (error) {
    case ENOSPC:
      return "disco cheio";
    case EDQUOT:
      return "quota do disco esgotada";
    case EFBIG:
      return "ficheiro demasiado grande";
    case EACCES:
    case EPERM:
      return "sem permissão";
    case EROFS:
      return "disco só de leitura";
    case EISDIR:
    case EINVAL:
      return "o nome não é de um ficheiro comum";
    case ENOENT:
      return "a pasta não existe";
    case ENAMETOOLONG:
      return "nome demasiado longo";
    default:
      return "erro do disco";
  }
}

void tell(const std::string& text) { dos::notice(text.c_str()); }

// What became of the file that stood at the name of a save that did not complete.
const char* previous(bool lost) {
  return lost ? "o anterior não pôde ser reposto" : "o anterior foi mantido";
}

}  // namespace

void tellsave(const char* kind, int16_t number, const savedfile& s, int32_t points, int32_t whole) {
  const std::string name = filename(kind, number);
  if (number < 0 || number > kLastFileNumber)
    tell(name + " não foi guardado: número de ficheiro fora de 0 a " +
         std::to_string(kLastFileNumber));
  else if (!s.saved)
    tell(name + " não foi guardado: " + reason(s.error) +
         (s.replaced ? " (" + std::string(previous(s.lost)) + ")" : ""));
  else if (points < whole)
    tell(name + " interrompido: " + of_points(points, whole) +
         (s.replaced ? " (o anterior foi substituído)" : ""));
  else
    tell(name + " guardado: " + grouped(points) + " pontos");
}

void tellunreadable(const char* kind, int16_t number, int error) {
  const std::string name = filename(kind, number);
  if (error == ENOENT || number < 0 || number > kLastFileNumber)
    tell(name + " não existe");
  else
    tell(name + " não pode ser lido: " + reason(error));
}

void telldamaged(const char* kind, int16_t number) { tell(filename(kind, number) + " danificado"); }

void tellshort(const char* kind, int16_t number, int32_t points, int32_t whole) {
  tell(filename(kind, number) + " incompleto: " + of_points(points, whole));
}

void tellunfinishedsave() {
  const unfinishedsave u = giveupunfinishedsave();
  if (!u.open) return;
  const std::string text =
      std::string(u.name) + " interrompido: " + (u.existed ? previous(u.lost) : "não foi guardado");
  tell(text);
  // The window that would show it is closing.
  std::fprintf(stderr, "fractais: %s\n", text.c_str());
}
