# The movies of the demo's scene transitions and of the gate effect, made at
# build time by the ffmpeg program as alpha movies (colour above,
# transparency below), drawn small and scaled up so they cost little to make:
# "bameten01" covers the screen from the left in about a second, "bameten02"
# uncovers it likewise, "tokoya" is a ring of light opening over two seconds.
find_program(QV_FFMPEG ffmpeg REQUIRED)
set(_qv_movie_dir ${QV_GAME_DIR}/Resource/Movie)

# qv_alpha_movie(NAME FILTER WHAT): NAME.dat from the lavfi source FILTER.
function(qv_alpha_movie name filter what)
  set(_out ${_qv_movie_dir}/${name}.dat)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_qv_movie_dir}
    COMMAND ${QV_FFMPEG} -v error -y -f lavfi -i "${filter}" -c:v mpeg4 -q:v 3 -pix_fmt yuv420p -f matroska ${_out}
    COMMENT "Generating the demo's ${what}"
    VERBATIM)
  set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${_out} PARENT_SCOPE)
endfunction()

# The colour half is a purple gradient; the alpha half a front sweeping
# across from the left, opaque behind it (cover) or before it (reveal).
foreach(_movie "bameten01;lt;cover movie" "bameten02;gte;reveal movie")
  list(GET _movie 0 _name)
  list(GET _movie 1 _test)
  list(GET _movie 2 _what)
  set(_alpha "255*${_test}(X,W*T*1.1)")
  qv_alpha_movie(${_name}
    "nullsrc=s=256x288:r=24:d=1,format=rgb24,geq=r='if(lt(Y,H/2),40+X/4,${_alpha})':g='if(lt(Y,H/2),20,${_alpha})':b='if(lt(Y,H/2),90+Y/2,${_alpha})',scale=1024:1152:flags=neighbor"
    "${_what}")
endforeach()
set(_qv_ring "255*max(0,1-abs(hypot(X-100,Y-150)-10-T*20)/8)")
qv_alpha_movie(tokoya
  "nullsrc=s=200x200:r=24:d=2,format=rgb24,geq=r='if(lt(Y,H/2),255,${_qv_ring})':g='if(lt(Y,H/2),200+Y/2,${_qv_ring})':b='if(lt(Y,H/2),120,${_qv_ring})',scale=800:800"
  "gate movie")
