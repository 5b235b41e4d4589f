// Shader scripts ("scripts/*.shader"): which picture stands for each shader
// they define.
//
// A script is a list of shaders, each a name followed by a body in braces;
// the stages of a shader are the blocks in braces inside its body. Words
// are separated by blanks and line ends; "//" and "/* */" are comments; a
// quoted text is one word. A directive's value is the next word on the
// same line.
#ifndef TARVOSE_GAME_SHADER_SCRIPT_H_
#define TARVOSE_GAME_SHADER_SCRIPT_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

struct ShaderPictures {
  std::string name;          // as the script writes it
  std::string editor_image;  // the first "qer_editorimage" of the body
  // The first picture a stage names: its "map" or "clampMap", or the
  // first frame of its "animMap" (the word after the frequency); images
  // the engine makes itself ("$lightmap", "$whiteimage", any "$" name) are
  // passed over, so a later stage's picture counts.
  std::string stage_image;
  // False when the script ends inside the shader's body (its braces do not
  // balance): nothing of it can be trusted.
  bool complete = true;
};

// The shaders of `text`, in their order; a shader defined twice is listed
// twice. A "}" outside any body is passed over; a body that is never
// closed takes the rest of the text and gives the last, incomplete entry.
// A "{" where a name should stand opens a body without a name, which is
// passed over; a name not followed by "{" defines nothing.
std::vector<ShaderPictures> ReadShaderScript(std::string_view text);

}  // namespace tarvo

#endif  // TARVOSE_GAME_SHADER_SCRIPT_H_
