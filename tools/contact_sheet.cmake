# cmake -DRSVG=rsvg-convert -DGAME_DIR=build/game -DOUT=build/contact_sheet.png -P contact_sheet.cmake
# Lays every built picture out on one sheet over a checkerboard (so transparency shows), with a small game
# scene put together from the pictures, and renders it with rsvg-convert.
set(pictures jetons jetonslight star shadow ok highlight highlightX cadre music sound goldcup silvercup
    bronzecup gobelet metal fiole fioleback parchemin plateau gameover glimmerflask orion)
set(max_height 300)
set(sheet_width 1900)
set(margin 20)
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(RELATIVE_PATH game_rel "${out_dir}" "${GAME_DIR}")

function(png_size file out_w out_h)
  file(READ "${file}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 8 w)
  string(SUBSTRING "${header}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out_w} ${w} PARENT_SCOPE)
  set(${out_h} ${h} PARENT_SCOPE)
endfunction()

# A token tile from a sheet, cropped by a nested viewport.
function(tile sheet type x y size out)
  math(EXPR sx "(${type} - 1) * 64")
  set(${out} "<svg x='${x}' y='${y}' width='${size}' height='${size}' viewBox='${sx} 0 64 64'><image href='${game_rel}/${sheet}.png' width='640' height='64'/></svg>\n" PARENT_SCOPE)
endfunction()

set(body "")
set(x ${margin})
set(y 60)
set(row_height 0)
foreach(name ${pictures})
  set(file "${GAME_DIR}/${name}.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Missing picture for the contact sheet: ${file}")
  endif()
  png_size("${file}" w h)
  set(dw ${w})
  set(dh ${h})
  if(h GREATER max_height)
    math(EXPR dw "${w} * ${max_height} / ${h}")
    set(dh ${max_height})
  endif()
  if(dw GREATER 1800)
    math(EXPR dh "${dh} * 1800 / ${dw}")
    set(dw 1800)
  endif()
  math(EXPR right "${x} + ${dw}")
  if(right GREATER sheet_width)
    math(EXPR y "${y} + ${row_height} + 40")
    set(x ${margin})
    set(row_height 0)
  endif()
  math(EXPR label_y "${y} + ${dh} + 16")
  string(APPEND body "<rect x='${x}' y='${y}' width='${dw}' height='${dh}' fill='url(#check)'/>\n")
  string(APPEND body "<image href='${game_rel}/${name}.png' x='${x}' y='${y}' width='${dw}' height='${dh}'/>\n")
  string(APPEND body "<text x='${x}' y='${label_y}'>${name}.png ${w}x${h}</text>\n")
  # Room for the label under small pictures.
  set(cell_width ${dw})
  if(cell_width LESS 150)
    set(cell_width 150)
  endif()
  math(EXPR x "${x} + ${cell_width} + ${margin}")
  if(dh GREATER row_height)
    set(row_height ${dh})
  endif()
endforeach()
math(EXPR y "${y} + ${row_height} + 60")

# Tokens at the sizes players see them: 40 and 20 pixels, plain and lit.
string(APPEND body "<text x='${margin}' y='${y}'>tokens at 40 px and 20 px, plain and lit, on the board's cell colour</text>\n")
math(EXPR y "${y} + 10")
math(EXPR strip_height "40 * 2 + 20 * 2 + 30")
string(APPEND body "<rect x='${margin}' y='${y}' width='440' height='${strip_height}' fill='#141c3a'/>\n")
foreach(type RANGE 1 10)
  math(EXPR tx "${margin} + 10 + (${type} - 1) * 40")
  math(EXPR ty "${y} + 5")
  tile(jetons ${type} ${tx} ${ty} 40 t)
  string(APPEND body "${t}")
  math(EXPR ty "${y} + 50")
  tile(jetonslight ${type} ${tx} ${ty} 40 t)
  string(APPEND body "${t}")
  math(EXPR tx "${margin} + 10 + (${type} - 1) * 20")
  math(EXPR ty "${y} + 95")
  tile(jetons ${type} ${tx} ${ty} 20 t)
  string(APPEND body "${t}")
  math(EXPR tx "${margin} + 230 + (${type} - 1) * 20")
  tile(jetonslight ${type} ${tx} ${ty} 20 t)
  string(APPEND body "${t}")
endforeach()

# A game scene at the game's own proportions: board 374 px (one unit a pixel), tokens in the cells, the coming
# row beneath the board picture, a highlight frame, and the vial beside it holding a heap of tokens.
set(bx 500)
string(APPEND body "<rect x='${bx}' y='${y}' width='700' height='374' fill='url(#check)'/>\n")
foreach(slot RANGE 1 4)
  math(EXPR tx "${bx} + 108 + (${slot} - 1) * 40")
  math(EXPR ty "${y} + 330")
  math(EXPR type "(${slot} * 3) % 10 + 1")
  tile(jetons ${type} ${tx} ${ty} 40 t)
  string(APPEND body "${t}")
endforeach()
string(APPEND body "<image href='${game_rel}/plateau.png' x='${bx}' y='${y}' width='374' height='374'/>\n")
foreach(row RANGE 1 7)
  foreach(col RANGE 1 7)
    if(NOT (row EQUAL 4 AND col EQUAL 4))
      math(EXPR tx "${bx} + 47 + (${col} - 1) * 40")
      math(EXPR ty "${y} + 47 + (${row} - 1) * 40")
      math(EXPR type "(${row} * 3 + ${col} * 7) % 10 + 1")
      tile(jetons ${type} ${tx} ${ty} 40 t)
      string(APPEND body "${t}")
    endif()
  endforeach()
endforeach()
foreach(col RANGE 1 3)
  math(EXPR tx "${bx} + 47 + (${col} - 1) * 40")
  math(EXPR ty "${y} + 47 + 3 * 40")
  math(EXPR type "(4 * 3 + ${col} * 7) % 10 + 1")
  tile(jetonslight ${type} ${tx} ${ty} 40 t)
  string(APPEND body "${t}")
endforeach()
# The highlight's nine slices around columns 1..3 of row 4, 24 px beyond the cells.
math(EXPR hx "${bx} + 47 - 24")
math(EXPR hy "${y} + 47 + 3 * 40 - 24")
string(APPEND body "<g transform='translate(${hx},${hy})'>
<svg width='24' height='24' viewBox='0 0 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
<svg x='24' width='120' height='24' viewBox='32 0 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
<svg x='144' width='24' height='24' viewBox='64 0 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
<svg y='24' width='24' height='40' viewBox='0 32 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
<svg x='144' y='24' width='24' height='40' viewBox='64 32 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
<svg y='64' width='24' height='24' viewBox='0 64 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
<svg x='24' y='64' width='120' height='24' viewBox='32 64 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
<svg x='144' y='64' width='24' height='24' viewBox='64 64 32 32' preserveAspectRatio='none'><image href='${game_rel}/highlight.png' width='96' height='96'/></svg>
</g>\n")
string(APPEND body "<text x='${bx}' y='${y}' dy='-4'>scene: board, coming row, highlight, vial with a heap of tokens</text>\n")
# Vial 280 x 373 beside the board, tokens (33/300 of its width) resting in the bulb and the neck.
set(vx 890)
math(EXPR vy "${y} + 1")
string(APPEND body "<image href='${game_rel}/fioleback.png' x='${vx}' y='${vy}' width='280' height='373'/>\n")
# Token corners in vial units (0..300 across), a heap at the bottom of the bulb and a few in the neck.
set(heap "100,322 133,325 166,322 67,308 199,308 84,290 117,292 150,292 183,290 50,275 216,275 100,259 133,259 166,259 66,243 200,243 117,226 150,226 134,150 134,117")
string(REPLACE " " ";" heap "${heap}")
set(type 1)
foreach(corner ${heap})
  string(REPLACE "," ";" corner "${corner}")
  list(GET corner 0 ux)
  list(GET corner 1 uy)
  math(EXPR tx "${vx} + ${ux} * 280 / 300")
  math(EXPR ty "${vy} + ${uy} * 280 / 300")
  tile(jetons ${type} ${tx} ${ty} 31 t)
  string(APPEND body "${t}")
  math(EXPR type "${type} % 10 + 1")
endforeach()
string(APPEND body "<image href='${game_rel}/fiole.png' x='${vx}' y='${vy}' width='280' height='373'/>\n")
math(EXPR height "${y} + 374 + ${margin}")

file(WRITE "${out_dir}/contact_sheet.svg" "<svg xmlns='http://www.w3.org/2000/svg' width='${sheet_width}' height='${height}'>
<defs><pattern id='check' width='16' height='16' patternUnits='userSpaceOnUse'>
<rect width='16' height='16' fill='#3a3a44'/><rect width='8' height='8' fill='#55555f'/><rect x='8' y='8' width='8' height='8' fill='#55555f'/>
</pattern></defs>
<rect width='100%' height='100%' fill='#202028'/>
<g font-family='DejaVu Sans' font-size='13' fill='#e0e0e0'>
<text x='${margin}' y='32' font-size='22'>Glimmerflask: every picture</text>
${body}</g></svg>\n")
execute_process(COMMAND "${RSVG}" --output "${OUT}.part.png" "${out_dir}/contact_sheet.svg"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}.part.png")
  message(FATAL_ERROR "Cannot render the contact sheet: ${errors}")
endif()
file(RENAME "${OUT}.part.png" "${OUT}")
